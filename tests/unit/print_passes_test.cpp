// The print-all and single-page passes on a fake printer: when jobs begin,
// get new pages and end, and which canvas each cell is drawn on.
#include <gtest/gtest.h>

#include "passes/print_all_pass.h"
#include "passes/print_page_pass.h"
#include "surface/report_error.h"
#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/fake_printer.h"
#include "tests/unit/support/recording_canvas.h"
#include "tests/unit/support/script_on_disk.h"

namespace cellprint::test_support {
namespace {

using Calls = std::vector<std::string>;

// Rows of framed 10 mm cells: 236 pixels at 600 dpi, two to a 500-pixel page.
std::string rows(int count) {
  std::string script;
  for (int i = 1; i <= count; ++i) {
    script += "BeginCell\nWidth 10\nHeight 10\nShowFrame\nNextString\nEndCell\n";
  }
  return script;
}

class PrintPasses : public ::testing::Test {
 protected:
  ScriptSource script(const std::string& text) { return ScriptSource{scripts_.write(text)}; }
  // The frames drawn on a canvas and the job calls among them.
  static Calls framesAndJobs(const RecordingCanvas& canvas) {
    Calls out;
    for (const std::string& line : canvas.log) {
      if (line.starts_with("rectangle") || line.starts_with("job")) out.push_back(line);
    }
    return out;
  }

  ScriptOnDisk scripts_;
  FakePrinter printer_{600, 500};
  FakeEnvironment environment_;
};

TEST_F(PrintPasses, PrintAllIsOneJobWithANewPageAtEachBreak) {
  const PrintResult result = printAll(script("BeginReport\n" + rows(5) + "EndReport\n"), printer_, environment_);
  EXPECT_TRUE(result.jobBegun);
  EXPECT_EQ(result.pages, 3);
  EXPECT_EQ(
      framesAndJobs(printer_.recording()),
      (Calls{"job beginDoc", "rectangle 0,0,237,237", "rectangle 0,236,237,473", "job newPage", "rectangle 0,0,237,237",
             "rectangle 0,236,237,473", "job newPage", "rectangle 0,0,237,237", "job endDoc"}));
}

TEST_F(PrintPasses, PrintAllJobsByScriptShape) {
  const struct {
    const char* name;
    std::string script;
    Calls jobs;
  } cases[] = {
      {"no BeginReport: no job", rows(3), {}},
      {"EndReport first: no job", "EndReport\nBeginReport\n" + rows(1), {}},
      {"no cells: one empty page", "BeginReport\nEndReport\n", {"beginDoc", "endDoc"}},
      {"no EndReport: ended after the last line", "BeginReport\n" + rows(1), {"beginDoc", "endDoc"}},
      {"first cell taller than the page: page 1 stays empty",
       "BeginReport\nBeginCell\nHeight 30\nEndCell\n",
       {"beginDoc", "newPage", "endDoc"}},
  };
  for (const auto& c : cases) {
    FakePrinter printer(600, 500);
    printAll(script(c.script), printer, environment_);
    EXPECT_EQ(printer.jobCalls, c.jobs) << c.name;
  }
}

TEST_F(PrintPasses, PrintAllFailureAbortsTheOpenJob) {
  const struct {
    const char* name;
    std::string script;
    std::string error;
  } cases[] = {
      {"second BeginReport", "BeginReport\n" + rows(3) + "BeginReport\n", "report.txt:20: a print job is already open"},
      {"bad number", "BeginReport\n" + rows(3) + "Height ten\n", "report.txt:20: 'ten' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    FakePrinter printer(600, 500);
    try {
      printAll(script(c.script), printer, environment_);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ReportError& error) {
      EXPECT_EQ(error.describe().toStdString().substr(error.describe().indexOf(QStringLiteral("report.txt"))), c.error)
          << c.name;
    }
    EXPECT_EQ(printer.jobCalls, (Calls{"beginDoc", "newPage", "abortDoc"})) << c.name;
    EXPECT_FALSE(printer.jobOpen()) << c.name;
  }
}

// Stops when told to at a given page, noting every page it was told of.
class CancelAt final : public PrintProgress {
 public:
  explicit CancelAt(int page) : page_(page) {}
  bool pageBegun(int page) override {
    seen.push_back(page);
    return page != page_;
  }
  std::vector<int> seen;

 private:
  int page_;
};

TEST_F(PrintPasses, ProgressSeesEachPageAndCancelAbortsTheJob) {
  CancelAt never(0);
  printAll(script("BeginReport\n" + rows(5)), printer_, environment_, &never);
  EXPECT_EQ(never.seen, (std::vector<int>{1, 2, 3}));

  FakePrinter printer(600, 500);
  CancelAt second(2);
  EXPECT_THROW(printAll(script("BeginReport\n" + rows(5)), printer, environment_, &second), PrintCancelled);
  EXPECT_EQ(printer.jobCalls, (Calls{"beginDoc", "newPage", "abortDoc"}));

  FakePrinter onePage(600, 500);
  RecordingCanvas scratch;
  CancelAt first(1);
  EXPECT_THROW(printPage(3, script("BeginReport\n" + rows(5)), onePage, scratch, environment_, &first), PrintCancelled);
  EXPECT_TRUE(onePage.jobCalls.empty());  // cancelled while walking the pages before it
}

TEST_F(PrintPasses, PrintAllWithoutFileOnlySaysSo) {
  const PrintResult result = printAll(ScriptSource{}, printer_, environment_);
  EXPECT_FALSE(result.jobBegun);
  EXPECT_EQ(environment_.messages, (std::vector<std::string>{"Не задан файл"}));
  EXPECT_TRUE(printer_.jobCalls.empty());
}

TEST_F(PrintPasses, PrintAllTrimsItsLines) {
  const std::string indented = "BeginReport\n  BeginCell\n  Height 30\n  EndCell\n";
  FakePrinter trimmed(600, 500);
  printAll(script(indented), trimmed, environment_);
  EXPECT_EQ(trimmed.jobCalls, (Calls{"beginDoc", "newPage", "endDoc"}));
}

// The single-page pass: a job of one page, the other pages on the scratch canvas.
struct PageCase {
  const char* name;
  int page;
  Calls printed;  // frames and job calls on the printer's canvas
  int scratchFrames;
};

class PrintOnePage : public PrintPasses, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PrintOnePage, OnlyTheRequestedPageReachesThePrinter) {
  RecordingCanvas scratch;
  const PageCase& c = GetParam();
  const PrintResult result =
      printPage(c.page, script("BeginReport\n" + rows(5) + "EndReport\n"), printer_, scratch, environment_);
  EXPECT_EQ(framesAndJobs(printer_.recording()), c.printed);
  EXPECT_EQ(framesAndJobs(scratch).size(), static_cast<std::size_t>(c.scratchFrames));
  EXPECT_EQ(result.jobBegun, !c.printed.empty());
  EXPECT_EQ(std::count(printer_.jobCalls.begin(), printer_.jobCalls.end(), "newPage"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintOnePage,
    ::testing::Values(
        PageCase{"first", 1, {"job beginDoc", "rectangle 0,0,237,237", "rectangle 0,236,237,473", "job endDoc"}, 3},
        PageCase{"middle", 2, {"job beginDoc", "rectangle 0,0,237,237", "rectangle 0,236,237,473", "job endDoc"}, 3},
        PageCase{"last", 3, {"job beginDoc", "rectangle 0,0,237,237", "job endDoc"}, 4}, PageCase{"beyond", 4, {}, 5},
        PageCase{"zero", 0, {}, 5}, PageCase{"negative", -3, {}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintPasses, OnePageStartsFromTheScratchCanvasSettings) {
  RecordingCanvas scratch;
  scratch.settings.fontSize = 20;
  scratch.settings.brushColour = 0x123456;
  printPage(2, script("BeginReport\n" + rows(4)), printer_, scratch, environment_);
  // The cell that opens page 2 was begun on the scratch canvas: the printer's
  // canvas returns to the colours saved there, and the sizes came from it too.
  EXPECT_EQ(printer_.recording().settings.brushColour, 0x123456u);
  EXPECT_EQ(printer_.recording().settings.fontSize, 20);
  EXPECT_EQ(printer_.jobCalls, (Calls{"beginDoc", "endDoc"}));
}

TEST_F(PrintPasses, OnePageFailureAbortsItsJob) {
  RecordingCanvas scratch;
  EXPECT_THROW(printPage(2, script("BeginReport\n" + rows(3) + "Width x\n"), printer_, scratch, environment_),
               ReportError);
  EXPECT_EQ(printer_.jobCalls, (Calls{"beginDoc", "abortDoc"}));
}

TEST_F(PrintPasses, PagesOnAScratchCanvasAreLaidOutNotRendered) {
  RecordingCanvas scratch;
  scratch.painting = false;
  environment_.addBitmap(QStringLiteral("logo.bmp"), 4, 2);
  printPage(2, script("BeginReport\nFontColor RED\nImageDraw logo.bmp\n" + rows(3)), printer_, scratch, environment_);
  EXPECT_TRUE(scratch.drawingLog().empty());                              // nothing drawn or measured there
  EXPECT_EQ(environment_.loads, (std::vector<std::string>{"logo.bmp"}));  // the picture is still loaded
  // The first cell's red was its own: its end put the canvas's colour back.
  EXPECT_EQ(scratch.settings.fontColour, 0x000000u);
  EXPECT_EQ(framesAndJobs(printer_.recording()), (Calls{"job beginDoc", "rectangle 0,0,237,237", "job endDoc"}));
}

TEST_F(PrintPasses, OnePageWalksOnAfterItsPage) {
  RecordingCanvas scratch;
  printPage(1, script("BeginReport\n" + rows(3) + "ImageDraw gone.bmp\n"), printer_, scratch, environment_);
  EXPECT_EQ(environment_.messages.size(), 1u);  // the message of a later page still comes
}

}  // namespace
}  // namespace cellprint::test_support

namespace cellprint::test_support {
namespace {

// A header that numbers the pages: "{pages}" is the count's, on every page
// of print-all and of a one-page print.
TEST_F(PrintPasses, HeaderNumbersArePagesOfTheCount) {
  const ScriptSource numbered = script(
      "BeginReport\nBeginPageHeader\nBeginCell\nWidth 10\nHeight 5\nText {page}/{pages}\nNextString\nEndCell\n"
      "EndPageHeader\n" +
      rows(5) + "EndReport\n");
  const auto texts = [](const RecordingCanvas& canvas) {
    Calls out;
    for (const std::string& line : canvas.log) {
      if (line.starts_with("textOut") && !line.ends_with("\"\"")) out.push_back(line.substr(line.find('"')));
    }
    return out;
  };
  const PrintResult all = printAll(numbered, printer_, environment_);
  ASSERT_EQ(all.pages, 5);  // a row of 236 pixels and the header's 118 fill a 500-pixel page
  EXPECT_EQ(texts(printer_.recording()), (Calls{"\"1/5\"", "\"2/5\"", "\"3/5\"", "\"4/5\"", "\"5/5\""}));
  FakePrinter one(600, 500);
  RecordingCanvas scratch;
  printPage(4, numbered, one, scratch, environment_);
  EXPECT_EQ(texts(one.recording()), (Calls{"\"4/5\""}));
}

// A count that fails does not fail the print before its own first failure.
TEST_F(PrintPasses, APageCountThatFailsLeavesThePrintItsOwnFailure) {
  const ScriptSource failing = script(
      "BeginReport\nBeginPageHeader\nBeginCell\nText {pages}\nEndCell\nEndPageHeader\nBeginReport\n"
      "BeginCell\nHeight 1x\nEndCell\n");
  try {
    printAll(failing, printer_, environment_);
    ADD_FAILURE() << "the print did not fail";
  } catch (const ReportError& error) {
    EXPECT_EQ(error.place().line, 7) << error.describe().toStdString();
  }
  EXPECT_EQ(printer_.recording().log.back(), "job abortDoc");
  Calls drawn;
  for (const std::string& line : printer_.recording().log) {
    if (line.starts_with("textOut") && !line.ends_with("\"\"")) drawn.push_back(line.substr(line.find('"')));
  }
  EXPECT_EQ(drawn, (Calls{"\"?\""}));
}

}  // namespace
}  // namespace cellprint::test_support
