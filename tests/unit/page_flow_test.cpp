#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/support/walk_runner.h"

namespace cellprint {
namespace {

using test_support::scriptOf;
using test_support::WalkOptions;
using test_support::WalkRun;
using Log = std::vector<std::string>;

// A framed cell of the given size in millimetres; at 96 pixels per inch
// 5 mm = 18 px, 10 mm = 37 px, 20 mm = 75 px, 30 mm = 113 px, -5 mm = -18 px.
std::string cell(int widthMm, int heightMm, bool endsRow = false) {
  return "BeginCell\nWidth " + std::to_string(widthMm) + "\nHeight " + std::to_string(heightMm) + "\nShowFrame\n" +
         (endsRow ? "NextString\n" : "") + "EndCell\n";
}

// The frames drawn and the page breaks between them.
Log framesAndPages(const WalkRun& run) {
  Log lines;
  for (const std::string& line : run.canvas.log) {
    if (line.starts_with("rectangle") || line.starts_with("page")) lines.push_back(line);
  }
  return lines;
}

struct FlowCase {
  const char* name;
  std::string body;  // after "BeginReport"
  int pageHeight;
  Log frames;
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

const FlowCase kFlowCases[] = {
    {"BottomExactlyOnPageHeightFits",
     cell(10, 10, true) + cell(10, 10, true) + cell(10, 10),
     74,
     {"rectangle 0,0,38,38", "rectangle 0,37,38,75", "page 2 at 0,0", "rectangle 0,0,38,38"}},
    {"OnePixelTooTall",
     cell(10, 10, true) + cell(10, 10, true),
     73,
     {"rectangle 0,0,38,38", "page 2 at 0,0", "rectangle 0,0,38,38"}},
    // a cell taller than the page breaks even at the top of a page, and only once
    {"TallerThanThePage",
     cell(10, 30, true) + cell(10, 30, true) + cell(10, 10),
     100,
     {"page 2 at 0,0", "rectangle 0,0,38,114", "page 3 at 0,0", "rectangle 0,0,38,114", "page 4 at 0,0",
      "rectangle 0,0,38,38"}},
    // each cell of a row is tested by itself; the row's height is its last cell's
    {"RowSplitOverAPageBreak",
     cell(10, 20, true) + cell(10, 5) + cell(10, 10) + cell(10, 5, true) + cell(10, 5),
     100,
     {"rectangle 0,0,38,76", "rectangle 0,75,38,94", "page 2 at 37,0", "rectangle 37,0,75,38", "rectangle 74,0,112,19",
      "rectangle 0,18,38,37"}},
    {"TallerCellEarlierInRowReachesIntoNextRow",
     cell(10, 20) + cell(10, 5, true) + cell(10, 5),
     1000,
     {"rectangle 0,0,38,76", "rectangle 37,0,75,19", "rectangle 0,18,38,37"}},
    {"ZeroHeightRowEnd",
     cell(10, 10) + cell(10, 0, true) + cell(10, 10),
     1000,
     {"rectangle 0,0,38,38", "rectangle 37,0,75,1", "rectangle 0,0,38,38"}},
    {"NoSizeLines",
     "BeginCell\nShowFrame\nEndCell\n" + cell(10, 10),
     1000,
     {"rectangle 0,0,1,1", "rectangle 0,0,38,38"}},
    // negative sizes move the cursor back; the page test takes the sum as it is
    {"NegativeSizes",
     cell(10, 10) + cell(-5, 10) + cell(10, 10, true) + cell(10, -5, true) + cell(10, 10),
     1000,
     {"rectangle 0,0,38,38", "rectangle 37,0,20,38", "rectangle 19,0,57,38", "rectangle 0,37,38,20",
      "rectangle 0,19,38,57"}},
    {"NegativeHeightFitsAnyPage",
     cell(10, 10, true) + cell(10, -5),
     37,
     {"rectangle 0,0,38,38", "rectangle 0,37,38,20"}},
    {"NegativePageHeightBreaksEveryCell",
     cell(10, 0) + cell(10, 0),
     -1,
     {"page 2 at 0,0", "rectangle 0,0,38,1", "page 3 at 37,0", "rectangle 37,0,75,1"}},
};

class PageFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(PageFlow, CellsPlacedAndPagesBroken) {
  WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = GetParam().pageHeight});
  run.run("BeginReport\n" + GetParam().body);
  ASSERT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(framesAndPages(run), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Flow, PageFlow, ::testing::ValuesIn(kFlowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageFlow, PageNumbersAndCursorAfterTheWalk) {
  WalkRun run(WalkOptions{.pageHeight = 100});
  run.run("BeginReport\n" + cell(10, 10, true) + cell(10, 10, true) + cell(10, 10, true) + cell(10, 10));
  EXPECT_EQ(run.pass.pageBreaks, (std::vector<int>{2}));
  EXPECT_EQ(run.state.CurrentPage, 2);
  EXPECT_EQ(run.state.CursorX, 37);
  EXPECT_EQ(run.state.CursorY, 37);
}

// A pass may stop the walk at a page break: the cell is not output and no
// line after it is read, but the pass still ends normally.
TEST(PageFlow, PassStopsTheWalkAtAPageBreak) {
  WalkRun run(WalkOptions{.pageHeight = 100, .stopAtPage = 2});
  run.run("BeginReport\n" + cell(10, 20, true) + cell(10, 20, true) + "BeginCell\nHeight 20\nText late\nEndCell\n" +
          "Width x\n");
  EXPECT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(framesAndPages(run), (Log{"rectangle 0,0,38,76", "page 2 at 0,0"}));
  for (const std::string& line : run.canvas.log) EXPECT_EQ(line.find("late"), std::string::npos) << line;
  EXPECT_EQ(run.state.CurrentPage, 2);
  EXPECT_EQ(run.pass.passEnds, 1);
}

// Positions are 32-bit and their sums wrap around as two's complement
// integers, with no page break where a wrapped sum is small.
TEST(PageFlow, CursorSumsWrapAtThirtyTwoBits) {
  WalkRun run(WalkOptions{.pixelsPerInch = 96, .pageHeight = INT32_MAX});
  const std::string huge = "500000000";  // mm; about 1.9e9 px at 96 dpi
  std::string script = "BeginReport\n";
  for (int row = 0; row < 3; ++row) {
    script += "BeginCell\nWidth " + huge + "\nHeight " + huge + "\nShowFrame\nEndCell\n";
    script += "BeginCell\nWidth " + huge + "\nHeight " + huge + "\nShowFrame\nNextString\nEndCell\n";
  }
  run.run(script);
  ASSERT_FALSE(run.error) << run.errorText();
  EXPECT_TRUE(run.pass.pageBreaks.empty());

  const std::int32_t size = run.state.CellHeight;
  ASSERT_GT(size, 1'500'000'000);
  auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  auto frame = [&](std::int64_t x, std::int64_t y) {
    return "rectangle " + std::to_string(wrap(x)) + "," + std::to_string(wrap(y)) + "," +
           std::to_string(wrap(x + size + 1)) + "," + std::to_string(wrap(y + size + 1));
  };
  Log expected;
  for (int row = 0; row < 3; ++row) {
    expected.push_back(frame(0, std::int64_t{row} * size));
    expected.push_back(frame(size, std::int64_t{row} * size));
  }
  EXPECT_EQ(framesAndPages(run), expected);
  EXPECT_EQ(run.state.CursorY, wrap(std::int64_t{3} * size));
}

}  // namespace
}  // namespace cellprint
