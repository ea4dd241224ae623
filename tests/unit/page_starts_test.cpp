// Page starts found by a count let a preview or a one-page print begin near
// its page; what they show and print must be what a walk from the top gives.
#include "engine/page_starts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QFile>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "passes/count_pages_pass.h"
#include "passes/preview_pass.h"
#include "passes/print_page_pass.h"
#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/fake_printer.h"
#include "tests/unit/support/recording_canvas.h"
#include "tests/unit/support/recording_page_image.h"
#include "tests/unit/support/script_on_disk.h"

namespace cellprint::test_support {
namespace {

// Rows of varied heights whose settings carry from cell to cell and page to
// page: global sizes and fonts changed now and then, colours set between
// cells, transparency switched, pictures, wrapped text, rows of two cells
// whose second, taller cell may open the next page, and cells that reuse the
// sizes of the last one without a "BeginCell".
// With blocks, page headers and footers come and go: defined at the top,
// replaced, removed, with settings, pictures and page numbers of their own.
std::string carryingScript(int rows, bool blocks = false) {
  std::string s = "BeginReport\nTextSizeGlobal 9\nFontNameGlobal Courier\nPenSizeGlobal 2\nTransparent\n";
  const auto block = [](const char* kind, const std::string& text, int heightMm) {
    return std::string("BeginPage") + kind + "\nFontColor RED\nBeginCell\nWidth 40\nHeight " +
           std::to_string(heightMm) + "\nImageStretch logo.bmp\nText " + text +
           "\nEndCell\nTextSizeLocal 14\nBeginCell\nWidth 30\nHeight 6\nText {page}/{pages}\nNextString\nEndCell\n" +
           "EndPage" + kind + "\n";
  };
  for (int r = 0; r < rows; ++r) {
    const std::string n = std::to_string(r);
    if (blocks && r == 0) s += block("Header", "head", 9) + block("Footer", "foot", 5);
    if (blocks && r == 50) s += block("Header", "second head", 12);
    if (blocks && r == 90) s += "BeginPageFooter\nEndPageFooter\n";
    if (blocks && r == 120) s += block("Footer", "second foot", 15) + "BeginPageHeader\nEndPageHeader\n";
    if (r % 9 == 4) s += "PenColor GREEN\nFontColor SKYBLUE\n";  // between cells: the next cell takes them
    if (r % 19 == 18) {
      s += "NextString\nEndCell\n";  // the last cell again, without BeginCell
      continue;
    }
    s += "BeginCell\nWidth 30\nHeight " + std::to_string(8 + r % 5) + "\n";
    if (r % 7 == 0) s += "FontColor RED\nPenColor BLUE\nBrushColor YELLOW\n";
    if (r % 11 == 0) s += "TextSizeGlobal " + std::to_string(9 + r % 4) + "\n";
    if (r % 13 == 0) s += "FontNameGlobal Times\n";
    if (r % 17 == 0) s += (r % 2 ? "NoTransparent\n" : "Transparent\n");
    if (r % 5 == 0) s += "PenSizeLocal 3\nFontStyle Bold\n";
    if (r % 3 == 0) s += "ImageDraw logo.bmp\n";
    s += (r % 2 ? "Align Wrap\n" : "Align Right\n");
    s += "FramedText row " + n + " with a few words to wrap\nShowFrame\n";
    if (r % 2 == 1) {
      s += "EndCell\nBeginCell\nWidth 20\nHeight " + std::to_string(20 + r % 11) + "\nText beside " + n + "\n";
    }
    s += "NextString\nEndCell\n";
  }
  return s + "EndReport\n";
}

struct PreviewSeen {
  bool shown = false;
  std::vector<std::string> image;  // the page image's canvas log
  CanvasSettings scratchAfter;     // where the pass left the scratch canvas
  bool operator==(const PreviewSeen&) const = default;
};

struct PrintSeen {
  std::vector<std::string> printer;  // the printer canvas's log, job calls among the drawing
  CanvasSettings scratchAfter;
  bool operator==(const PrintSeen&) const = default;
};

class PageStartsTest : public ::testing::Test {
 protected:
  void SetUp() override { environment_.addBitmap(QStringLiteral("logo.bmp"), 6, 4); }

  ScriptSource write(const std::string& text) { return ScriptSource{scripts_.write(text)}; }

  int count(const ScriptSource& script, PageStarts* starts) {
    return countPages(script, printer_, environment_, NoScriptNotice::Silent, starts).value_or(-1);
  }
  PreviewSeen previewOf(int page, const ScriptSource& script, const PageStarts* starts) {
    RecordingCanvas scratch;
    RecordingImageMaker images;
    const PreviewResult result =
        preview(page, script, printer_, ScreenResolution{96, 96}, scratch, images, environment_, starts);
    PreviewSeen seen{result.show, {}, scratch.settings};
    if (result.image) seen.image = static_cast<RecordingPageImage&>(*result.image).recording.log;
    return seen;
  }
  PrintSeen printOf(int page, const ScriptSource& script, const PageStarts* starts) {
    RecordingCanvas scratch;
    FakePrinter printer(600, 6800, 4800);
    printPage(page, script, printer, scratch, environment_, nullptr, starts);
    return PrintSeen{printer.recording().log, scratch.settings};
  }
  void everyPageAsFromTheTop(const ScriptSource& script, bool countLoads = true);
  std::size_t loadsOf(auto&& run) {
    environment_.loads.clear();
    run();
    return environment_.loads.size();
  }

  ScriptOnDisk scripts_;
  FakePrinter printer_{600, 6800, 4800};
  FakeEnvironment environment_;
};

// The same script with its lines ended as Windows and old Macs end them, and
// with a UTF-8 byte-order mark, which the starts must remember.
std::string withLineEnds(const std::string& text, const std::string& end, bool bom) {
  std::string out = bom ? "\xEF\xBB\xBF" : "";
  for (char c : text) out += c == '\n' ? end : std::string(1, c);
  return out;
}

class PageStartsOfEveryScript : public PageStartsTest,
                                public ::testing::WithParamInterface<std::pair<std::string, bool>> {};

TEST_P(PageStartsOfEveryScript, EveryPageComesOutAsFromTheTop) {
  everyPageAsFromTheTop(write(withLineEnds(carryingScript(220), GetParam().first, GetParam().second)));
}

// A page's start carries the header and footer in force there.
TEST_F(PageStartsTest, PagesWithHeadersAndFootersComeOutAsFromTheTop) {
  const ScriptSource script = write(carryingScript(220, true));
  everyPageAsFromTheTop(script, false);
  const int pages = count(script, nullptr);
  for (int page : {2, pages / 2, pages}) {
    SCOPED_TRACE("one start, page " + std::to_string(page));
    PageStarts starts;
    findPageStartsTo(page, script, printer_, environment_, starts);
    EXPECT_EQ(previewOf(page, script, &starts), previewOf(page, script, nullptr));
    EXPECT_EQ(printOf(page, script, &starts), printOf(page, script, nullptr));
  }
}

// With "{pages}" on the page, the pass counts the pages first, loading every
// picture: then the loads do not show the starts were used.
void PageStartsTest::everyPageAsFromTheTop(const ScriptSource& script, bool countLoads) {
  PageStarts starts;
  const int pages = count(script, &starts);
  ASSERT_GE(pages, 7);
  EXPECT_EQ(count(script, nullptr), pages);  // finding the starts changes no count
  EXPECT_GE(starts.size(), static_cast<std::size_t>(pages - 2));
  for (int page = 1; page <= pages + 1; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const PreviewSeen fromTheTop = previewOf(page, script, nullptr);
    EXPECT_EQ(previewOf(page, script, &starts), fromTheTop);
    EXPECT_EQ(fromTheTop.shown, page <= pages);
    EXPECT_EQ(printOf(page, script, &starts), printOf(page, script, nullptr));
  }
  if (!countLoads) return;
  // The starts were used: the pictures of the pages before the last are not loaded again.
  const std::size_t full = loadsOf([&] { previewOf(pages, script, nullptr); });
  const std::size_t indexed = loadsOf([&] { previewOf(pages, script, &starts); });
  EXPECT_LT(indexed * 3, full);
}

// A count that ends as a page begins keeps just the start a pass of that page
// begins at: the page comes out as from the top, and near its start. A page
// past the end has no start: the pass walks from the top.
TEST_P(PageStartsOfEveryScript, TheStartOfOnePageShowsItAsFromTheTop) {
  const ScriptSource script = write(withLineEnds(carryingScript(220), GetParam().first, GetParam().second));
  const int pages = count(script, nullptr);
  ASSERT_GE(pages, 7);
  for (int page : {2, 3, pages / 2, pages - 1, pages, pages + 1}) {
    SCOPED_TRACE("page " + std::to_string(page));
    PageStarts starts;
    EXPECT_EQ(findPageStartsTo(page, script, printer_, environment_, starts), std::min(page, pages));
    ASSERT_EQ(starts.size(), page <= pages ? 1u : 0u);
    EXPECT_EQ(previewOf(page, script, &starts), previewOf(page, script, nullptr));
    EXPECT_EQ(printOf(page, script, &starts), printOf(page, script, nullptr));
    if (page >= 3 && page <= pages) {
      const std::size_t full = loadsOf([&] { previewOf(page, script, nullptr); });
      const std::size_t near = loadsOf([&] { previewOf(page, script, &starts); });
      EXPECT_LT(near * 2, full);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, PageStartsOfEveryScript,
                         ::testing::Values(std::pair{"\n", false}, std::pair{"\r\n", true}, std::pair{"\r", false}));

TEST_F(PageStartsTest, LinesAfterAStartKeepTheirNumbers) {
  std::string text = carryingScript(150);
  for (std::size_t at = 0; (at = text.find("Text beside", at)) != std::string::npos; at += 30) {
    text.insert(at, "ImageStretch gone.bmp\n");
  }
  const ScriptSource script = write(text);
  PageStarts starts;
  const int pages = count(script, &starts);
  const auto messagesOf = [&](const PageStarts* with) {
    environment_.messages.clear();
    previewOf(pages, script, with);
    return environment_.messages;
  };
  const std::vector<std::string> full = messagesOf(nullptr);
  const std::vector<std::string> indexed = messagesOf(&starts);
  // "Не найден графический файл" with its file and line, for the lines walked.
  ASSERT_FALSE(indexed.empty());
  ASSERT_LT(indexed.size(), full.size());
  EXPECT_TRUE(std::equal(indexed.begin(), indexed.end(), full.end() - static_cast<long>(indexed.size())));
  EXPECT_NE(indexed.back().find("report.txt:"), std::string::npos) << indexed.back();

  // A bad number fails the count, which then keeps no starts.
  text.insert(text.rfind("BeginCell"), "Width 1x\n");
  const ScriptSource bad = write(text);
  EXPECT_THROW(count(bad, &starts), ReportError);
  EXPECT_EQ(starts.size(), 0u);
  EXPECT_EQ(starts.startFor(2, bad, environment_.openScript(bad.path)->stamp(), PageLayout::of(printer_, {})), nullptr);
}

// Each case changes one thing the starts depend on after the count; the
// pass must then walk from the top, which loads every picture before the page.
TEST_F(PageStartsTest, UsedOnlyForTheScriptAndLayoutTheyWereFoundFor) {
  struct Case {
    const char* name;
    std::function<void(ScriptSource&, FakePrinter&, RecordingCanvas&)> change;
  };
  const std::string text = carryingScript(150);
  const std::vector<Case> cases = {
      {"nothing", [](ScriptSource&, FakePrinter&, RecordingCanvas&) {}},
      {"file touched",
       [](ScriptSource& s, FakePrinter&, RecordingCanvas&) {
         struct stat st = {};
         ::stat(s.path.toLocal8Bit().constData(), &st);
         const utimbuf times{st.st_atime, st.st_mtime + 5};
         ::utime(s.path.toLocal8Bit().constData(), &times);
       }},
      {"another code page", [](ScriptSource& s, FakePrinter&, RecordingCanvas&) { s.encoding = "UTF-8"; }},
      {"landscape", [](ScriptSource&, FakePrinter& p, RecordingCanvas&) { p.setOrientation(Orientation::Landscape); }},
      {"another resolution", [](ScriptSource&, FakePrinter& p, RecordingCanvas&) { p.setPixelsPerInch(300, 300); }},
      {"scratch settings", [](ScriptSource&, FakePrinter&, RecordingCanvas& c) { c.settings.fontSize = 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptSource script = write(text);
    FakePrinter printer(600, 6800, 4800);
    PageStarts starts;
    const int pages = countPages(script, printer, environment_, NoScriptNotice::Silent, &starts).value_or(0);
    RecordingCanvas scratch;
    c.change(script, printer, scratch);
    const bool used = starts.startFor(pages, script, environment_.openScript(script.path)->stamp(),
                                      PageLayout::of(printer, CanvasSettings::of(scratch))) != nullptr;
    EXPECT_EQ(used, std::string(c.name) == "nothing");
    RecordingImageMaker images;
    const auto previewFromStarts = [&] {
      preview(pages, script, printer, ScreenResolution{96, 96}, scratch, images, environment_, &starts);
    };
    const std::size_t loads = loadsOf(previewFromStarts);
    EXPECT_EQ(loads * 3 < 150 / 3, used) << loads;
  }
}

TEST_F(PageStartsTest, AScriptChangedUnderAnUnchangedStampIsWalkedFromTheTop) {
  const std::string text = carryingScript(150);
  const ScriptSource script = write(text);
  PageStarts starts;
  const int pages = count(script, &starts);
  struct stat before = {};
  ::stat(script.path.toLocal8Bit().constData(), &before);
  // Same size and modification time, but no line is "BeginCell" any more.
  std::string changed = text;
  for (std::size_t at = 0; (at = changed.find("BeginCell", at)) != std::string::npos;)
    changed.replace(at, 9, "BeginCelx");
  QFile file(script.path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.write(changed.data(), static_cast<qint64>(changed.size()));
  file.close();
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, script.path.toLocal8Bit().constData(), times, 0), 0);
  // The starts still look usable.
  ASSERT_NE(starts.startFor(pages, script, environment_.openScript(script.path)->stamp(), PageLayout::of(printer_, {})),
            nullptr);
  EXPECT_EQ(previewOf(pages, script, &starts), previewOf(pages, script, nullptr));
  EXPECT_EQ(printOf(pages, script, &starts), printOf(pages, script, nullptr));
}

TEST_F(PageStartsTest, BoundedForLongReports) {
  // One row a page: each 200 mm row opens the next page.
  std::string text = "BeginReport\n";
  const int rows = static_cast<int>(PageStarts::kMaxStarts) * 2 + 500;
  for (int r = 0; r < rows; ++r)
    text += "BeginCell\nWidth 10\nHeight 200\nText " + std::to_string(r) + "\nNextString\nEndCell\n";
  const ScriptSource script = write(text);
  PageStarts starts;
  const int pages = count(script, &starts);
  EXPECT_EQ(pages, rows);
  EXPECT_LE(starts.size(), PageStarts::kMaxStarts);
  for (int page : {2, 3, pages / 2 + 1, pages - 1, pages}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(previewOf(page, script, &starts), previewOf(page, script, nullptr));
  }
}

}  // namespace
}  // namespace cellprint::test_support
