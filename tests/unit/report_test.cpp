// The report object: what its passes share between them, the page starts its
// counts find, and a script or printer changed between passes.
#include "passes/report.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/fake_printer.h"
#include "tests/unit/support/recording_canvas.h"
#include "tests/unit/support/recording_page_image.h"
#include "tests/unit/support/script_on_disk.h"

namespace cellprint::test_support {
namespace {

// 10 mm rows with a picture each: 28 fit a page 6800 high at 600 dpi.
std::string rowsWithPictures(int count) {
  std::string script = "BeginReport\n";
  for (int i = 1; i <= count; ++i) {
    script +=
        "BeginCell\nWidth 10\nHeight 10\nImageDraw logo.bmp\nText " + std::to_string(i) + "\nNextString\nEndCell\n";
  }
  return script + "EndReport\n";
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { environment_.addBitmap(QStringLiteral("logo.bmp"), 6, 4); }

  // The pictures a pass loads: fewer when it begins at a page start.
  std::size_t loadsOf(auto&& pass) {
    environment_.loads.clear();
    pass();
    return environment_.loads.size();
  }
  std::size_t previewLoads(Report& report, int page) {
    RecordingImageMaker images;
    return loadsOf([&] { EXPECT_TRUE(report.preview(page, ScreenResolution{96, 96}, images).show); });
  }

  ScriptOnDisk first_, second_;
  FakePrinter printer_{600, 6800, 4800};
  FakeEnvironment environment_;
  RecordingCanvas scratch_;
};

TEST_F(ReportTest, OnlyAReportThatFindsPageStartsKeepsThemFromItsCount) {
  const ScriptSource script{first_.write(rowsWithPictures(120))};
  Report window(script, printer_, environment_, scratch_, CountFinds::PagesAndStarts);
  Report commandLine(script, printer_, environment_, scratch_);
  EXPECT_EQ(window.count(NoScriptNotice::Silent), 5);
  EXPECT_EQ(commandLine.count(NoScriptNotice::Silent), 5);
  EXPECT_GE(window.pageStarts().size(), 4u);
  EXPECT_EQ(commandLine.pageStarts().size(), 0u);
  // The last page from its start loads only its own pictures.
  EXPECT_LT(previewLoads(window, 5) * 3, previewLoads(commandLine, 5));
}

// A new script makes the starts of the old one useless until the next count;
// the page passes then walk the new script from its top.
TEST_F(ReportTest, AnotherScriptIsWalkedFromTheTopUntilItIsCounted) {
  const ScriptSource before{first_.write(rowsWithPictures(120))};
  const ScriptSource after{second_.write(rowsWithPictures(90))};
  Report report(before, printer_, environment_, scratch_, CountFinds::PagesAndStarts);
  ASSERT_EQ(report.count(NoScriptNotice::Silent), 5);
  report.setScript(after);
  EXPECT_EQ(previewLoads(report, 4), 90u);  // every row's picture: from the top
  EXPECT_EQ(report.count(NoScriptNotice::Silent), 4);
  EXPECT_LT(previewLoads(report, 4) * 3, 90u);  // the rows of page 4 alone, from its start

  // No script at all: the count says so and keeps no starts.
  report.setScript(ScriptSource{});
  EXPECT_EQ(report.count(NoScriptNotice::ShowMessage), std::nullopt);
  EXPECT_EQ(report.pageStarts().size(), 0u);
  EXPECT_EQ(environment_.messages, (std::vector<std::string>{"Пока не задан файл"}));
}

// A printer picked later lays the pages out, and takes the jobs, from then on.
TEST_F(ReportTest, PassesRunOnThePrinterSetLast) {
  const ScriptSource script{first_.write(rowsWithPictures(120))};
  FakePrinter taller(600, 13600, 4800);
  Report report(script, printer_, environment_, scratch_, CountFinds::PagesAndStarts);
  ASSERT_EQ(report.count(NoScriptNotice::Silent), 5);
  report.setPrinter(taller);
  EXPECT_EQ(report.printPage(3).jobBegun, true);
  EXPECT_EQ(taller.jobCalls, (std::vector<std::string>{"beginDoc", "endDoc"}));
  EXPECT_TRUE(printer_.jobCalls.empty());
  EXPECT_EQ(report.count(NoScriptNotice::Silent), 3);
  EXPECT_EQ(report.printAll().pages, 3);
}

// A pass given another environment for a while, as a print that watches what
// it reads is: the report's own comes back after it, also after a failure.
TEST_F(ReportTest, AnEnvironmentLentForAPassIsGivenBack) {
  FakeEnvironment lent;
  Report report(ScriptSource{}, printer_, environment_, scratch_);
  {
    const ReportEnvironmentFor during(report, lent);
    EXPECT_FALSE(report.printAll().jobBegun);
  }
  EXPECT_EQ(lent.messages, (std::vector<std::string>{"Не задан файл"}));
  EXPECT_TRUE(environment_.messages.empty());
  report.setScript(ScriptSource{QStringLiteral("/no/such/report.txt")});
  EXPECT_THROW(
      {
        const ReportEnvironmentFor during(report, lent);
        report.printAll();
      },
      ReportError);
  report.setScript(ScriptSource{});
  report.printAll();
  EXPECT_EQ(environment_.messages, (std::vector<std::string>{"Не задан файл"}));
}

}  // namespace
}  // namespace cellprint::test_support
