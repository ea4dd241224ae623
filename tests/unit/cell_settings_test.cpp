/*
 * Runs short report scripts through a walk on a recording canvas and checks which font, pen,
 * colour and alignment values apply when a cell is drawn, and which of them survive into the next
 * cell or pass. The canvas keeps its drawing calls together with the settings in force at that
 * moment, and the tests compare these records with expected lists. A table covers one setting at a
 * time; single tests cover the reset after a cell, unusual orders of BeginCell and EndCell, and
 * walks stopped by a bad number. Where colours matter, the canvas is prepared before the walk
 * runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/vocabulary.h"
#include "tests/unit/support/walk_runner.h"

namespace cellprint {
namespace {

using test_support::colourText;
using test_support::scriptOf;
using test_support::styleText;
using test_support::WalkOptions;
using test_support::WalkRun;
using Log = std::vector<std::string>;

// The canvas a pass starts with, with colours that differ from every default.
void startCanvas(WalkRun& run) {
  // Must be called before the walk: the expected lists rely on the cell reset going back to these
  // colours, not to the defaults.
  run.canvas.settings = CanvasSettings{};
  // Colours hold blue in the high byte and red in the low one, so navy is 0x800000 and RED shows
  // up in the expected lists as 0000FF.
  run.canvas.settings.penColour = 0x800000;    // NAVY
  run.canvas.settings.fontColour = 0x008000;   // GREEN
  run.canvas.settings.brushColour = 0xF0FBFF;  // CREAM
}

enum class Setting { FontSize, FontName, PenWidth, PenColour, FontColour, BrushColour, FontStyle };

// Turns the one setting a case is about into text, so that sizes, names, colours and styles can
// share a single list type for the expected values.
std::string settingText(const CanvasSettings& s, Setting setting) {
  switch (setting) {
    case Setting::FontSize: return std::to_string(s.fontSize);
    case Setting::FontName: return s.fontName.toStdString();
    case Setting::PenWidth: return std::to_string(s.penWidth);
    case Setting::PenColour: return colourText(s.penColour);
    case Setting::FontColour: return colourText(s.fontColour);
    case Setting::BrushColour: return colourText(s.brushColour);
    case Setting::FontStyle: return styleText(s.fontStyle);
  }
  // The switch has no default and handles each enumerator; this return serves a value outside the
  // enumeration, where control would otherwise run off the end of the function.
  return {};
}

// The setting as it was on the canvas when each cell's text was drawn.
Log perCell(const WalkRun& run, Setting setting) {
  Log values;
  // Frames and pictures are skipped, so a cell contributes one value however much else it draws. A
  // cell without text still counts, because its output includes a text call with an empty string.
  for (const auto& drawn : run.canvas.drawn) {
    if (drawn.call.starts_with("textOut") || drawn.call.starts_with("textRect")) {
      values.push_back(settingText(drawn.settings, setting));
    }
  }
  return values;
}

// Has to stay above kSettingCases: both are built at run time in their order of definition, and
// the table concatenates this string.
const std::string kCell = "BeginCell\nText c\nEndCell\n";
// The argument goes between BeginCell and the text. It carries no final line break, but may hold
// several script lines joined by "\n", as the cases that mix local and global do.
std::string cellWith(const std::string& line) { return "BeginCell\n" + line + "\nText c\nEndCell\n"; }

// The name becomes part of the test's name, so it must be unique in the table and use letters,
// digits or underscores. The list in cells has one entry per cell of the body, in script order.
struct SettingCase {
  const char* name;
  std::string body;  // after "BeginReport"
  Setting setting;
  Log cells;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in reports instead
// of the raw bytes of the struct.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

// A local size given between cells stays: 8, then 14, 14. Given inside a cell it is undone at
// EndCell: 8, 14, 8. When both forms occur in one cell, the later line wins there, and the global
// value is what remains: global 12 then local 14 gives 14, 12. Colours and styles last for one
// cell output wherever they are set. Colour names are case-sensitive, so "Red" leaves the pen at
// 800000 without an error, and a second FontStyle replaces the first instead of adding to it.
const SettingCase kSettingCases[] = {
    {"TextSizeLocalBetweenCellsLastsFromNextCell",
     kCell + "TextSizeLocal 14\n" + kCell + kCell,
     Setting::FontSize,
     {"8", "14", "14"}},
    {"TextSizeLocalInsideCellOnlyThatCell",
     kCell + cellWith("TextSizeLocal 14") + kCell,
     Setting::FontSize,
     {"8", "14", "8"}},
    {"TextSizeGlobalInsideCellLasts",
     kCell + cellWith("TextSizeGlobal 14") + kCell,
     Setting::FontSize,
     {"8", "14", "14"}},
    {"TextSizeGlobalAfterLocalInCell",
     cellWith("TextSizeLocal 14\nTextSizeGlobal 12") + kCell,
     Setting::FontSize,
     {"12", "12"}},
    {"TextSizeLocalAfterGlobalInCell",
     cellWith("TextSizeGlobal 12\nTextSizeLocal 14") + kCell,
     Setting::FontSize,
     {"14", "12"}},
    {"FontNameLocalBetweenCells",
     kCell + "FontNameLocal Courier New\n" + kCell + kCell,
     Setting::FontName,
     {"Arial", "Courier New", "Courier New"}},
    {"FontNameLocalInsideCell",
     kCell + cellWith("FontNameLocal Courier New") + kCell,
     Setting::FontName,
     {"Arial", "Courier New", "Arial"}},
    {"FontNameGlobalInsideCell",
     kCell + cellWith("FontNameGlobal Courier New") + kCell,
     Setting::FontName,
     {"Arial", "Courier New", "Courier New"}},
    {"PenSizeLocalBetweenCells", kCell + "PenSizeLocal 3\n" + kCell + kCell, Setting::PenWidth, {"1", "3", "3"}},
    {"PenSizeLocalInsideCell", kCell + cellWith("PenSizeLocal 3") + kCell, Setting::PenWidth, {"1", "3", "1"}},
    {"PenSizeGlobalInsideCell", kCell + cellWith("PenSizeGlobal 3") + kCell, Setting::PenWidth, {"1", "3", "3"}},
    {"PenSizeGlobalBetweenCells", kCell + "PenSizeGlobal 0\n" + kCell, Setting::PenWidth, {"1", "0"}},
    // colours have no global form: one cell output each, set inside or before the cell
    {"PenColorBeforeBeginCell",
     kCell + "PenColor RED\n" + kCell + kCell,
     Setting::PenColour,
     {"800000", "0000FF", "800000"}},
    {"PenColorInsideCell", cellWith("PenColor RED") + kCell, Setting::PenColour, {"0000FF", "800000"}},
    {"FontColorInsideCell", cellWith("FontColor MAROON") + kCell, Setting::FontColour, {"000080", "008000"}},
    {"BrushColorBeforeBeginCell", "BrushColor SKYBLUE\n" + kCell + kCell, Setting::BrushColour, {"F0CAA6", "F0FBFF"}},
    {"UnknownColourChangesNothing", cellWith("PenColor Red") + kCell, Setting::PenColour, {"800000", "800000"}},
    {"FontStyleBetweenCells", kCell + "FontStyle BOLD\n" + kCell + kCell, Setting::FontStyle, {"-", "bold", "-"}},
    {"ItalicCellThenUpright", cellWith("FontStyle ITALIC") + kCell, Setting::FontStyle, {"italic", "-"}},
    {"StyleReplacedWithinCell",
     cellWith("FontStyle ITALIC\nFontStyle UNDERLINE,STRIKEOUT"),
     Setting::FontStyle,
     {"underline+strikeout"}},
};

// The instantiated suite is registered as State/CellSettings, so the plain tests below that use
// the name CellSettings form a separate suite and need no parameter.
class CellSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(CellSettings, SeenOnTheCanvasAtEachCell) {
  WalkRun run;
  startCanvas(run);
  run.run("BeginReport\n" + GetParam().body);
  // Checked before the lists, since a walk that stopped early would yield a short list and hide
  // the script error that caused it.
  ASSERT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(perCell(run, GetParam().setting), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(State, CellSettings, ::testing::ValuesIn(kSettingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The end-of-cell reset puts the global values and the saved colours back on
// the surface, in a fixed order, and clears the style.
TEST(CellSettings, EndOfCellResetOnTheSurface) {
  WalkRun run;
  startCanvas(run);
  run.run(scriptOf({"BeginReport", "TextSizeGlobal 11", "BeginCell", "TextSizeLocal 20", "PenSizeLocal 5",
                    "FontNameLocal Times", "PenColor RED", "BrushColor WHITE", "FontColor BLACK", "FontStyle BOLD",
                    "EndCell"}));
  const Log& log = run.canvas.log;
  // Stops the test before the subtraction below, which would step in front of the log's beginning
  // if fewer than seven calls were recorded.
  ASSERT_GE(log.size(), 7u);
  // Size 11 comes from the global line, not from the local 20. Width 1 and Arial are the starting
  // values, as the script changes them only locally, and the three colours are those of
  // startCanvas.
  EXPECT_EQ(Log(log.end() - 7, log.end()), (Log{"fontSize 11", "penWidth 1", "fontName Arial", "penColour 800000",
                                                "brushColour F0FBFF", "fontColour 008000", "fontStyle -"}));
  // The walk's own state has to agree with the surface after the reset; otherwise the next cell
  // would start from values the canvas no longer has.
  EXPECT_EQ(run.state.TextSize, 11);
  EXPECT_EQ(run.state.PenWidth, 1);
  EXPECT_EQ(run.state.FontName, QStringLiteral("Arial"));
  EXPECT_EQ(run.state.CellPenColor, Colour{0x800000});
  EXPECT_EQ(run.state.FontStyleCode, kStyleCodeNone);
  EXPECT_EQ(run.state.AlignMode, kAlignNone);
}

// The global values a pass leaves on its surface are where the next pass on
// the same surface starts.
TEST(CellSettings, NextPassStartsFromTheGlobalsLeftOnTheSurface) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "TextSizeGlobal 14", "PenSizeGlobal 2", "FontNameGlobal Courier", "BeginCell",
                    "TextSizeLocal 30", "EndCell"}));
  // Drops the first pass's records so that the count below covers the second pass alone. The
  // canvas settings are left untouched, as they are what carries 14, 2 and Courier across.
  run.canvas.drawn.clear();
  run.run(scriptOf({"BeginReport", "BeginCell", "Text a", "EndCell"}));
  ASSERT_EQ(run.canvas.drawn.size(), 1u);
  EXPECT_EQ(run.canvas.drawn[0].settings.fontSize, 14);
  EXPECT_EQ(run.canvas.drawn[0].settings.penWidth, 2);
  EXPECT_EQ(run.canvas.drawn[0].settings.fontName, QStringLiteral("Courier"));
}

// Alignment is for one cell output; the plain or framed mode outlives it.
TEST(CellSettings, AlignmentForOneCellFramedModeOutlivesIt) {
  WalkRun run(WalkOptions{.pixelsPerInch = 600});
  run.run(scriptOf({"BeginReport", "BeginCell", "Width 10", "Height 10", "Align Right", "FramedText abc", "NextString",
                    "EndCell", "BeginCell", "Width 10", "Height 10", "EndCell", "Align Right", "BeginCell", "Width 10",
                    "Height 10", "Text abc", "EndCell"}));
  // 10 mm = 236 px: IW = 233, so a right-aligned "abc" starts at 203
  EXPECT_EQ(run.canvas.drawingLog(), (Log{"textRect 2,2,235,235 at 203,2 \"abc\"",
                                          "textRect 2,238,235,471 at 2,238 \"\"", "textOut 238,238 \"abc\""}));
}

TEST(CellSettings, TextSizeLocalAfterFramedTextKeepsTheText) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "BeginCell", "FramedText Hello", "TextSizeLocal 12", "EndCell"}));
  ASSERT_EQ(run.canvas.drawn.size(), 1u);
  // The cell has no size, so the right and bottom edges come out as 0 - 1 = -1. The text is drawn
  // at EndCell, which is why a size given after FramedText still applies to it.
  EXPECT_EQ(run.canvas.drawn[0].call, "textRect 2,2,-1,-1 at 2,2 \"Hello\"");
  EXPECT_EQ(run.canvas.drawn[0].settings.fontSize, 12);
}

TEST(CellSettings, WidthBeforeBeginCellIsLost) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "Width 20", "Height 20", "ShowFrame", "Text a", "BeginCell", "EndCell"}));
  // BeginCell discards more than the width: the frame and the text given before it are gone as
  // well, leaving one empty text call.
  EXPECT_EQ(run.canvas.drawingLog(), Log{"textOut 2,2 \"\""});
}

// A second "EndCell" outputs the cell again one width further on with the
// same size, text, mode and frame, but none of the cell-only settings.
TEST(CellSettings, EndCellTwice) {
  WalkRun run;
  startCanvas(run);
  run.environment.addBitmap(QStringLiteral("a.bmp"), 5, 5);
  run.run(scriptOf({"BeginReport", "TextSizeGlobal 9", "BeginCell", "Width 10", "Height 5", "ShowFrame",
                    "TextSizeLocal 20", "PenColor RED", "FontStyle BOLD", "Align Right", "FramedText ab",
                    "ImageDraw a.bmp", "EndCell", "EndCell"}));
  // Fractions of a pixel are dropped: 5 mm at 96 pixels per inch is 18.9, giving 18. The second
  // output starts at x = 37, so its text begins at 39; the picture and the right alignment (34 -
  // 20 = 14) are not repeated.
  ASSERT_FALSE(run.error) << run.errorText();
  // 10 mm = 37 px, 5 mm = 18 px; IW = 34
  EXPECT_EQ(run.canvas.drawingLog(), (Log{"rectangle 0,0,38,19", "textRect 2,2,36,17 at 14,2 \"ab\"", "draw 1,1 5x5",
                                          "rectangle 37,0,75,19", "textRect 39,2,73,17 at 39,2 \"ab\""}));
  ASSERT_EQ(run.canvas.drawn.size(), 5u);
  // Entries 1 and 4 are the two text calls: the first output records frame, text and picture, the
  // second frame and text. The size check above keeps index 4 within range.
  const CanvasSettings& first = run.canvas.drawn[1].settings;
  const CanvasSettings& second = run.canvas.drawn[4].settings;
  EXPECT_EQ(first.fontSize, 20);
  EXPECT_EQ(second.fontSize, 9);
  EXPECT_EQ(first.penColour, Colour{0x0000FF});
  EXPECT_EQ(second.penColour, Colour{0x800000});
  EXPECT_EQ(first.fontStyle, FontStyleSet{kStyleBold});
  EXPECT_EQ(second.fontStyle, FontStyleSet{0});
}

TEST(CellSettings, EndCellWithoutBeginCell) {
  WalkRun run;
  startCanvas(run);
  run.run(scriptOf({"BeginReport", "EndCell"}));
  ASSERT_EQ(run.canvas.drawn.size(), 1u);
  // EndCell draws even when no cell was begun, using no size and an empty text.
  EXPECT_EQ(run.canvas.drawn[0].call, "textOut 2,2 \"\"");
  EXPECT_EQ(run.canvas.drawn[0].settings.penColour, Colour{0x800000});
}

TEST(CellSettings, SecondBeginCellStartsTheCellAgain) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "BeginCell", "Width 10", "ShowFrame", "Text a", "NextString", "BeginCell",
                    "Height 5", "EndCell", "BeginCell", "EndCell"}));
  // Both outputs sit at the origin. Had Width 10 survived the second BeginCell, the last text
  // would start at 37 + 2 = 39; had NextString survived, it would be 18 px lower, at y = 20.
  EXPECT_EQ(run.canvas.drawingLog(), (Log{"textOut 2,2 \"\"", "textOut 2,2 \"\""}));
}

// The walk around the cells.
TEST(Walk, TwoBeginReportsRunTheReportBeginActionTwice) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "BeginCell", "Text a", "EndCell", "BeginReport", "BeginCell", "Text b", "EndCell"}));
  // The hook records the counter as it sees it, so the counter is raised before the hook runs. The
  // pass end still happens once, however many reports were begun.
  EXPECT_EQ(run.pass.reportBegunAtHook, (std::vector<int>{1, 2}));
  EXPECT_EQ(run.state.ReportBegun, 2);
  EXPECT_EQ(run.canvas.drawn.size(), 2u);
  EXPECT_EQ(run.pass.passEnds, 1);
}

TEST(Walk, NoBeginReportDoesNothing) {
  WalkRun run;
  // "Height x" would be an error inside a report; before BeginReport it is not even read, so the
  // walk finishes normally and the pass end still runs.
  run.run(scriptOf({"BeginCell", "Width 10", "Height x", "Text a", "EndCell"}));
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.pass.reportBegins, 0);
  EXPECT_TRUE(run.canvas.log.empty());
  EXPECT_EQ(run.pass.passEnds, 1);
}

// A bad number ends the walk at its line: nothing after it is interpreted and
// the pass-end action does not run.
struct BadNumberCase {
  const char* name;
  const char* line;
  const char* message;
};

class BadNumber : public ::testing::TestWithParam<BadNumberCase> {};

TEST_P(BadNumber, EndsTheWalkAtItsLine) {
  WalkRun run;
  run.run(
      scriptOf({"BeginReport", "BeginCell", "Text a", "EndCell", "BeginCell", GetParam().line, "Text b", "EndCell"}),
      QStringLiteral("report.txt"));
  ASSERT_TRUE(run.error);
  EXPECT_EQ(run.error->message().toStdString(), GetParam().message);
  EXPECT_EQ(run.error->place().file, QStringLiteral("report.txt"));
  EXPECT_EQ(run.error->place().line, 6);
  EXPECT_EQ(run.canvas.drawn.size(), 1u);
  EXPECT_EQ(run.pass.passEnds, 0);
}

// The whole argument must be one integer that fits 32 signed bits: 2147483648 is one above the
// largest. A missing argument is reported as an empty value, and a blank after the sign makes the
// number invalid.
INSTANTIATE_TEST_SUITE_P(
    Walk, BadNumber,
    ::testing::Values(BadNumberCase{"TextSizeGlobal", "TextSizeGlobal big", "'big' is not a valid integer value"},
                      BadNumberCase{"TextSizeLocal", "TextSizeLocal 1.5", "'1.5' is not a valid integer value"},
                      BadNumberCase{"PenSizeGlobal", "PenSizeGlobal", "'' is not a valid integer value"},
                      BadNumberCase{"PenSizeLocal", "PenSizeLocal 0x", "'0x' is not a valid integer value"},
                      BadNumberCase{"Width", "Width 2147483648", "'2147483648' is not a valid integer value"},
                      BadNumberCase{"Height", "Height - 5", "'- 5' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// A length whose device size does not fit 32 bits is refused with its value named.
TEST(Walk, LengthBeyondThirtyTwoBitsRefused) {
  // The number itself fits 32 bits, but 100000000 mm at 600 pixels per inch is about 2.36 billion
  // pixels. At 96 it would be about 378 million and fit, so the resolution matters here.
  WalkRun run(WalkOptions{.pixelsPerInch = 600});
  run.run(scriptOf({"BeginReport", "BeginCell", "Height 100000000", "EndCell"}));
  ASSERT_TRUE(run.error);
  // The refusal comes at the Height line, where the length is converted, and not at EndCell.
  EXPECT_EQ(run.error->place().line, 3);
  EXPECT_TRUE(run.error->message().contains(QStringLiteral("100000000"))) << run.errorText();
  EXPECT_TRUE(run.canvas.drawn.empty());
}

}  // namespace
}  // namespace cellprint
