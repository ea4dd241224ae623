// Page headers and footers: where their rows go on each page, how the
// report's rows flow around them, and the scripts they cannot print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/support/walk_runner.h"

namespace cellprint {
namespace {

using test_support::WalkOptions;
using test_support::WalkRun;
using Log = std::vector<std::string>;

// A cell 20 mm wide (75 px at 96 pixels per inch) with a text; heights at
// 96 pixels per inch: 10 mm = 37 px, 20 mm = 75 px, 30 mm = 113 px.
std::string cell(const std::string& text, int heightMm, bool endsRow = true) {
  return "BeginCell\nWidth 20\nHeight " + std::to_string(heightMm) + "\nText " + text + "\n" +
         (endsRow ? "NextString\n" : "") + "EndCell\n";
}
std::string header(const std::string& rows) { return "BeginPageHeader\n" + rows + "EndPageHeader\n"; }
std::string footer(const std::string& rows) { return "BeginPageFooter\n" + rows + "EndPageFooter\n"; }
std::string rows(int from, int to, int heightMm) {
  std::string s;
  for (int r = from; r <= to; ++r) s += cell("R" + std::to_string(r), heightMm);
  return s;
}

// Each text with the top left corner of its cell (the text starts two pixels
// in, at a pen of one pixel), and the page breaks between them.
Log textsAndPages(const WalkRun& run) {
  Log lines;
  for (const std::string& line : run.canvas.log) {
    if (line.starts_with("page")) lines.push_back(line);
    if (!line.starts_with("textOut ")) continue;
    const std::size_t comma = line.find(','), space = line.find(' ', comma);
    const int x = std::stoi(line.substr(8, comma - 8)) - 2,
              y = std::stoi(line.substr(comma + 1, space - comma - 1)) - 2;
    const std::string text = line.substr(space + 2, line.size() - space - 3);
    lines.push_back(text + " " + std::to_string(x) + "," + std::to_string(y));
  }
  return lines;
}

struct BlockCase {
  const char* name;
  std::string body;  // after "BeginReport"
  Log texts;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

// Pages 200 px high; the report's pages number 2 wherever "{pages}" is drawn.
const BlockCase kBlockCases[] = {
    {"HeaderOnEveryPage",
     header(cell("H{page}", 10)) + rows(1, 4, 20),
     {"H1 0,0", "R1 0,37", "R2 0,112", "page 2 at 0,0", "H2 0,0", "R3 0,37", "R4 0,112"}},
    {"FooterOnEveryPageTheLastIncluded",
     footer(cell("F{page}/{pages}", 10)) + rows(1, 4, 20),
     {"R1 0,0", "R2 0,75", "F1/2 0,163", "page 2 at 0,0", "R3 0,0", "R4 0,75", "F2/2 0,163"}},
    {"HeaderAndFooter",
     header(cell("H{page}", 10)) + footer(cell("F{page}", 10)) + rows(1, 4, 10),
     {"H1 0,0", "R1 0,37", "R2 0,74", "R3 0,111", "F1 0,163", "page 2 at 0,0", "H2 0,0", "R4 0,37", "F2 0,163"}},
    // drawn where it stands, then at the top of every later page
    {"HeaderFromTheMiddleOfAPage",
     rows(1, 1, 20) + header(cell("H{page}", 10)) + rows(2, 4, 20),
     {"R1 0,0", "H1 0,75", "R2 0,112", "page 2 at 0,0", "H2 0,0", "R3 0,37", "R4 0,112"}},
    {"RedefinedThenRemoved",
     header(cell("A{page}", 10)) + rows(1, 1, 20) + header(cell("B{page}", 10)) + rows(2, 2, 20) + header("") +
         rows(3, 4, 20),
     {"A1 0,0", "R1 0,37", "B1 0,112", "page 2 at 0,0", "B2 0,0", "R2 0,37", "R3 0,112", "page 3 at 0,0", "R4 0,0"}},
    // a header that does not fit where it stands is drawn once, on the next page
    {"HeaderThatDoesNotFitBeginsTheNextPage",
     header(cell("A{page}", 10)) + rows(1, 2, 20) + header(cell("B{page}", 10)) + rows(3, 3, 20),
     {"A1 0,0", "R1 0,37", "R2 0,112", "page 2 at 0,0", "B2 0,0", "R3 0,37"}},
    // the report's rows so far reach below the new footer's top
    {"FooterDefinedBelowItsTop",
     rows(1, 2, 20) + footer(cell("F{page}", 20)) + rows(3, 3, 20),
     {"R1 0,0", "R2 0,75", "page 2 at 0,0", "R3 0,0", "F2 0,125"}},
    {"TheLastRowEndsAsIfWithNextString",
     header(cell("HA", 10, false) + cell("HB", 20, false)) + rows(1, 1, 10),
     {"HA 0,0", "HB 75,0", "R1 0,75"}},
    {"SeveralRowsAddUp", footer(cell("F1", 10) + cell("F2", 20)) + rows(1, 1, 10), {"R1 0,0", "F1 0,88", "F2 0,125"}},
    {"NumbersOnlyInHeadersAndFooters",
     header(cell("{page}/{pages}", 10)) + cell("{page}/{pages}", 10),
     {"1/2 0,0", "{page}/{pages} 0,37"}},
};

class PageBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PageBlocks, RowsPlacedOnEveryPage) {
  WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200});
  run.pass.pagesOfReport = 2;
  run.run("BeginReport\n" + GetParam().body);
  ASSERT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(textsAndPages(run), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(Blocks, PageBlocks, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pass that draws nothing counts the same pages.
TEST(PageBlocks, APassThatDrawsNothingBreaksThePagesAlike) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.name);
    WalkRun drawn(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200});
    drawn.run("BeginReport\n" + c.body);
    WalkRun counted(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200, .withCanvas = false});
    counted.run("BeginReport\n" + c.body);
    ASSERT_FALSE(counted.error) << counted.errorText();
    EXPECT_EQ(counted.state.CurrentPage, drawn.state.CurrentPage);
    EXPECT_EQ(counted.pass.pageBreaks, drawn.pass.pageBreaks);
  }
}

// Repeated, a header runs from the settings at its first line, and what it
// sets does not reach the report's rows; where it stands, its settings are
// the report's own, as any rows' are.
TEST(PageBlocks, RepeatsRunInAStateOfTheirOwn) {
  WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200});
  run.run("BeginReport\nTextSizeGlobal 12\nBeginPageHeader\nTextSizeLocal 14\nFontColor RED\n" + cell("H", 10) +
          "EndPageHeader\n" + cell("R1", 20) + "TextSizeGlobal 9\n" + rows(2, 2, 20) + "PenColor NAVY\n" +
          rows(3, 4, 20));
  ASSERT_FALSE(run.error) << run.errorText();
  std::vector<std::string> seen;
  for (const auto& drawn : run.canvas.drawn) {
    if (!drawn.call.starts_with("textOut")) continue;
    seen.push_back(drawn.call.substr(drawn.call.find('"')) + " " + std::to_string(drawn.settings.fontSize) + " " +
                   std::to_string(drawn.settings.fontColour));
  }
  const std::string red = std::to_string(0x0000FF);
  EXPECT_EQ(seen, (std::vector<std::string>{"\"H\" 14 " + red, "\"R1\" 14 0", "\"R2\" 9 0", "\"H\" 14 " + red,
                                            "\"R3\" 9 0", "\"R4\" 9 0"}));
  // The report's pen colour was set between its cells and holds for its
  // next cell only, across the page break and the header drawn before it.
  for (const auto& drawn : run.canvas.drawn) {
    if (drawn.call.find("\"R3\"") != std::string::npos) {
      EXPECT_EQ(drawn.settings.penColour, 0x800000u);
    }
    if (drawn.call.find("\"R4\"") != std::string::npos) {
      EXPECT_EQ(drawn.settings.penColour, 0x000000u);
    }
  }
}

TEST(PageBlocks, PageCountAskedOnlyWhereDrawn) {
  WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200});
  run.run("BeginReport\n" + header(cell("H{page}", 10)) + rows(1, 9, 20));
  EXPECT_EQ(run.pass.pageTotalAsked, 0);
  WalkRun counted(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200, .withCanvas = false});
  counted.run("BeginReport\n" + footer(cell("{pages}", 10)) + rows(1, 9, 20));
  EXPECT_EQ(counted.pass.pageTotalAsked, 0);
}

struct FailureCase {
  const char* name;
  std::string body;  // after "BeginReport", on line 2 onward
  std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string manyLines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "FontNameLocal Times New Roman Condensed Bold Italic " + std::to_string(i) + "\n";
  return s;
}

const FailureCase kFailureCases[] = {
    {"RowTallerThanTheRoomLeft", header(cell("H", 10)) + footer(cell("F", 10)) + cell("R", 40),
     "test.txt:23: the cell is 40.0 mm high, more than the 33.3 mm a page has between its header and footer"},
    {"HeaderAndFooterFillThePage", header(cell("H", 30)) + footer(cell("F", 30)),
     "test.txt:17: the page header (29.9 mm) and page footer (29.9 mm) leave no room for the report's rows on a "
     "printable area 52.9 mm high"},
    {"NotClosedByTheEnd", cell("R", 10) + "BeginPageHeader\n" + cell("H", 10),
     "test.txt:14: the page header begun at line 8 is not closed by EndPageHeader by the end of the script"},
    {"NotClosedBeforeEndReport", "BeginPageFooter\n" + cell("F", 10) + "EndReport\n",
     "test.txt:9: the page footer begun at line 2 is not closed by EndPageFooter before EndReport"},
    {"BlockInsideABlock", "BeginPageHeader\nBeginPageFooter\nEndPageFooter\nEndPageHeader\n",
     "test.txt:3: BeginPageFooter inside the page header begun at line 2: a block cannot hold another"},
    {"BeginReportInsideABlock", "BeginPageFooter\nBeginReport\nEndPageFooter\n",
     "test.txt:3: BeginReport inside the page footer begun at line 2"},
    {"TheOtherKindsEnd", "BeginPageHeader\n" + cell("H", 10) + "EndPageFooter\n",
     "test.txt:9: EndPageFooter inside the page header begun at line 2, which ends with EndPageHeader"},
    {"TooLong", "BeginPageHeader\n" + manyLines(1000) + "EndPageHeader\n",
     "test.txt:757: the page header begun at line 2 is longer than 65536 bytes"},
    // the bitmap's failure names the footer's line, in every pass
    {"PictureThatIsNoBitmapInAFooter",
     "BeginPageFooter\nBeginCell\nHeight 5\nImageDraw bad.bmp\nEndCell\nEndPageFooter\n",
     "test.txt:6: Bitmap image is not valid"},
    {"BadNumberInAHeader", "BeginPageHeader\nBeginCell\nHeight 1x\nEndCell\nEndPageHeader\n",
     "test.txt:4: '1x' is not a valid integer value"},
};

class PageBlockFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PageBlockFailures, FailAtTheLineThatMakesItSo) {
  for (bool withCanvas : {true, false}) {
    WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200, .withCanvas = withCanvas});
    run.environment.addFile(QStringLiteral("bad.bmp"));
    run.run("BeginReport\n" + GetParam().body);
    EXPECT_EQ(run.errorText(), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, PageBlockFailures, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stray end does nothing; blocks before "BeginReport" do nothing either.
TEST(PageBlocks, LinesThatDoNothing) {
  WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = 200});
  run.run(header(cell("H", 10)) + "BeginReport\nEndPageHeader\nEndPageFooter\n" + rows(1, 1, 10));
  ASSERT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(textsAndPages(run), (Log{"R1 0,0"}));
}

}  // namespace
}  // namespace cellprint
