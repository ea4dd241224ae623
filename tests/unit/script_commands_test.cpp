/*
 * Checks what the script commands do by walking short scripts through the interpreter and reading
 * what remains afterwards: the state, the pass counters, the recorded canvas calls and the error,
 * if any. A table of single lines covers how a keyword is told from its value, and the tests after
 * it cover where a report starts and stops, line ends, text decoding and very long lines. The
 * vocabulary tests mostly call the lookup functions directly, without a walk. A full example
 * report closes the set by comparing the entire drawing log, order included. Each walk has a
 * WalkRun of its own, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/vocabulary.h"
#include "tests/unit/support/walk_runner.h"

namespace cellprint {
namespace {

using namespace std::string_literals;
using test_support::colourText;
using test_support::scriptOf;
using test_support::WalkOptions;
using test_support::WalkRun;
using Log = std::vector<std::string>;

// What a probe reads from the state after a walk that ends with the line under test.
enum class Probe { Width, Text, PenColour, RowEnds };

struct CommandCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of characters
  // GoogleTest accepts there, such as letters and digits.
  const char* name;
  // Given without a line end; walk() adds it and places the line third, which is why expected
  // errors name test.txt:3.
  std::string line;
  Probe probe;
  std::string expected;  // every pass trims its lines first
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Failures then show the short name.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Turns the outcome of a walk into one string, so a table row can expect a value or an error in
// the same field.
std::string probe(const WalkRun& run, Probe probe) {
  // Checked before the state is read: a line such as "Width 20mm" is expected to give its message,
  // whichever probe the row asks for.
  if (run.error) return "error " + run.errorText();
  const InterpreterState& s = run.state;
  switch (probe) {
    case Probe::Width: return "width " + std::to_string(s.CellWidth);
    case Probe::Text:
      // Reports mode, text and size together, so a row also proves what did not change:
      // "TextSizeGlobal 12" must give size 12 and leave the text empty. The quotes make leading
      // and trailing blanks visible.
      return std::string(s.FramedMode ? "framed" : "plain") + " '" + s.CellText + "' at " + std::to_string(s.TextSize);
    case Probe::PenColour: return "pen " + colourText(s.CellPenColor);
    case Probe::RowEnds: return s.RowEnds ? "row ends" : "row goes on";
  }
  // Each enumerator returns inside the switch; this covers only a value outside them.
  return {};
}

class KeywordLine : public ::testing::TestWithParam<CommandCase> {
 protected:
  // Opens a report and a cell before the line under test and leaves both open, so the probe sees
  // the state directly after that line.
  std::string walk() {
    WalkRun run;
    run.run("BeginReport\nBeginCell\n" + GetParam().line + "\n");
    // An error cuts the walk short before the pass is ended; otherwise the pass must end exactly
    // once, even without EndReport.
    EXPECT_EQ(run.pass.passEnds, run.error ? 0 : 1);
    return probe(run, GetParam().probe);
  }
};

// The rows fix how a line is split: keyword, one separator of any kind, then the value.
// "TextHello" loses its H as the separator and gives 'ello'. "Width  20" leaves " 20", which still
// reads as a number, while "PenColor  RED" leaves " RED", which matches no colour, so the pen
// stays 000000.
TEST_P(KeywordLine, TrimmingWalk) { EXPECT_EQ(walk(), GetParam().expected); }

// 20 mm at 96 pixels per inch is 75 pixels. The line under test is line 3.
const CommandCase kCommandCases[] = {
    {"WidthBlank", "Width 20", Probe::Width, "width 75"},
    {"WidthEquals", "Width=20", Probe::Width, "width 75"},
    {"WidthColon", "Width:20", Probe::Width, "width 75"},
    {"WidthTab", "Width\t20", Probe::Width, "width 75"},
    {"WidthLetterSeparator", "WidthX20", Probe::Width, "width 75"},
    {"WidthTwoBlanks", "Width  20", Probe::Width, "width 75"},
    {"WidthTrailingBlank", "Width 20 ", Probe::Width, "width 75"},
    {"WidthIndented", "  Width 20", Probe::Width, "width 75"},
    {"WidthTabIndented", "\tWidth 20", Probe::Width, "width 75"},
    {"WidthControlCharactersAround", "\x01Width 20\x1F", Probe::Width, "width 75"},
    {"WidthDelIsNoBlank", "Width 20\x7F", Probe::Width, "error test.txt:3: '20\x7F' is not a valid integer value"},
    {"WidthHex0x", "Width 0x14", Probe::Width, "width 75"},
    {"WidthHexDollar", "Width $14", Probe::Width, "width 75"},
    {"WidthWithUnit", "Width 20mm", Probe::Width, "error test.txt:3: '20mm' is not a valid integer value"},
    {"WidthAlone", "Width", Probe::Width, "error test.txt:3: '' is not a valid integer value"},
    {"WidthOneBlank", "Width ", Probe::Width, "error test.txt:3: '' is not a valid integer value"},
    {"WidthLowerCase", "width 20", Probe::Width, "width 0"},
    {"WidthNotAtFirstCharacter", "xWidth 20", Probe::Width, "width 0"},
    {"TextAlone", "Text", Probe::Text, "plain '' at 8"},
    {"TextOneBlank", "Text ", Probe::Text, "plain '' at 8"},
    {"TextTwoBlanks", "Text  Hello", Probe::Text, "plain ' Hello' at 8"},
    {"TextTrailingBlanks", "Text Hello  ", Probe::Text, "plain 'Hello' at 8"},
    {"TextAnySeparator", "TextHello", Probe::Text, "plain 'ello' at 8"},
    {"FramedText", "FramedText=Total", Probe::Text, "framed 'Total' at 8"},
    {"TextSizeGlobalIsNoText", "TextSizeGlobal 12", Probe::Text, "plain '' at 12"},
    {"TextSizeLocalIsNoText", "TextSizeLocal=12", Probe::Text, "plain '' at 12"},
    {"TextSizeIsAText", "TextSize 12", Probe::Text, "plain 'ize 12' at 8"},
    {"PenColorRed", "PenColor RED", Probe::PenColour, "pen 0000FF"},
    {"PenColorLowerCase", "PenColor red", Probe::PenColour, "pen 000000"},
    {"PenColorTrailingBlank", "PenColor RED ", Probe::PenColour, "pen 0000FF"},
    {"PenColorTwoBlanks", "PenColor  RED", Probe::PenColour, "pen 000000"},
    {"PenColorDkGrayIsGray", "PenColor DKGRAY", Probe::PenColour, "pen 808080"},
    {"NextString", "NextString", Probe::RowEnds, "row ends"},
    {"NextStringBlanksAround", "  NextString \t", Probe::RowEnds, "row ends"},
    {"NextStringWithValue", "NextString 1", Probe::RowEnds, "row goes on"},
    {"NextStringWithSeparator", "NextString=", Probe::RowEnds, "row goes on"},
    {"NextStringLowerCase", "nextstring", Probe::RowEnds, "row goes on"},
};

INSTANTIATE_TEST_SUITE_P(Script, KeywordLine, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "BeginReport" and "EndReport" stand alone on their line, blanks around them
// allowed.

TEST(ReportBounds, WholeLineKeywordsWithBlanksAround) {
  WalkRun run;
  // Width stays at 75 only if the indented EndReport is recognised; otherwise the last line would
  // make it 113.
  run.run(scriptOf({" \tBeginReport\t ", "BeginCell", "Width 20", "  EndReport  ", "Width 30"}));
  EXPECT_EQ(run.pass.reportBegins, 1);
  EXPECT_EQ(run.state.CellWidth, 75);
}

TEST(ReportBounds, KeywordWithMoreOnTheLineIsNoBound) {
  WalkRun run;
  // "BeginReport now" opens nothing, and neither "EndReport." nor "EndReport 1" closes the report,
  // so the last Width still counts.
  run.run(
      scriptOf({"BeginReport now", "Width 10", "BeginReport", "EndReport.", "Width 20", "EndReport 1", "Width 30"}));
  EXPECT_EQ(run.pass.reportBegins, 1);
  EXPECT_EQ(run.state.CellWidth, 113);  // 30 mm
}

TEST(ReportBounds, EndReportFirstStopsBeforeAnything) {
  WalkRun run;
  run.run(scriptOf({"EndReport", "BeginReport", "BeginCell", "Width 20", "Text a", "EndCell"}));
  EXPECT_EQ(run.pass.reportBegins, 0);
  EXPECT_EQ(run.state.CellWidth, 0);
  EXPECT_TRUE(run.canvas.drawn.empty());
  // Stopping at EndReport is a regular end of the pass, counted even though no report began.
  EXPECT_EQ(run.pass.passEnds, 1);
}

TEST(ReportBounds, LinesBeforeBeginReportDoNothing) {
  WalkRun run;
  // "Width x" would be an integer error inside a report. Here it must pass without one, which
  // shows that values before BeginReport are not even parsed.
  run.run(scriptOf({"BeginCell", "Width 20", "Width x", "EndCell", "BeginReport", "Height 10"}));
  EXPECT_FALSE(run.error);
  EXPECT_EQ(run.state.CellWidth, 0);
  EXPECT_EQ(run.state.CellHeight, 37);
  EXPECT_TRUE(run.canvas.drawn.empty());
}

// An ignored value may be anything: these lines are the commands themselves.
TEST(ReportBounds, IgnoredValuesMayBeAnything) {
  WalkRun run;
  run.run(scriptOf({"BeginReport", "BeginCell 3", "Width 10", "Height 10", "ShowFrame yes", "EndCell;"}));
  // 10 mm is 37 pixels, as fractions are dropped (37.8), and the rectangle's right and bottom lie
  // one further, at 38. The empty textOut appears although the cell has no text command.
  EXPECT_EQ(run.canvas.drawingLog(), (Log{"rectangle 0,0,38,38", "textOut 2,2 \"\""}));
}

TEST(ScriptFile, NulEndsTheScript) {
  WalkRun run;
  // The s suffix makes a std::string of the full literal length. As a plain C string it would stop
  // at the NUL, and the lines after it would never reach the reader.
  run.run("BeginReport\nBeginCell\nWidth 20\0\nWidth 30\nEndCell\n"s);
  EXPECT_EQ(run.state.CellWidth, 75);
  EXPECT_TRUE(run.canvas.drawn.empty()) << "the EndCell after the NUL does not exist";
}

// The same script with any line ends draws the same.
TEST(ScriptFile, LineEndsMakeNoDifference) {
  const std::string lines[] = {"BeginReport", "BeginCell", "Width 20",  "Height 10", "ShowFrame", "FramedText Hello",
                               "NextString",  "EndCell",   "BeginCell", "Text a",    "EndCell"};
  // Returns the full log, not just the drawing calls, so the comparisons below also cover pen,
  // brush and font settings.
  auto drawingWith = [&](const std::string& end) {
    std::string script;
    for (const std::string& line : lines) script += line + end;
    WalkRun run;
    run.run(script);
    return run.canvas.log;
  };
  const Log expected = drawingWith("\r\n");
  // Pins the reference itself first, since three equally wrong logs would still compare equal.
  // NextString moves the second cell down by the first one's 37 pixels, so its text lands at 37 +
  // 2 = 39.
  ASSERT_EQ(test_support::drawingCalls(expected),
            (Log{"rectangle 0,0,76,38", "textRect 2,2,74,36 at 2,2 \"Hello\"", "textOut 2,39 \"a\""}));
  EXPECT_EQ(drawingWith("\r"), expected);
  EXPECT_EQ(drawingWith("\n"), expected);
}

TEST(ScriptFile, TextsDecodedFromWindows1251) {
  WalkRun run;
  // With no byte-order mark the bytes are taken as Windows-1251, in font names as well as in cell
  // texts.
  run.run("BeginReport\nFontNameGlobal \xCA\xF3\xF0\xFC\xE5\xF0\nBeginCell\nText \xC8\xF2\xEE\xE3\xEE\nEndCell\n");
  ASSERT_EQ(run.canvas.drawn.size(), 1u);
  EXPECT_EQ(run.canvas.drawn[0].call, "textOut 2,2 \"Итого\"");
  EXPECT_EQ(run.canvas.drawn[0].settings.fontName, QStringLiteral("Курьер"));
}

TEST(ScriptFile, ByteOrderMarkSelectsUtf8) {
  WalkRun run;
  // The literal is split after the mark because a hex escape takes in as many hex digits as
  // follow: the "Be" of BeginReport would become part of "\xBF".
  run.run(
      "\xEF\xBB\xBF"
      "BeginReport\nBeginCell\nText Итого\nEndCell\n");
  // Also shows that the mark is dropped before keywords are matched: left in place, the first line
  // would not be exactly BeginReport.
  EXPECT_EQ(run.pass.reportBegins, 1);
  ASSERT_EQ(run.canvas.drawn.size(), 1u);
  EXPECT_EQ(run.canvas.drawn[0].call, "textOut 2,2 \"Итого\"");
}

// Lines longer than the reader keeps (4 MiB).
const std::string kLongBlanks(5u << 20, ' ');

TEST(ReportBounds, LongLineThatIsNoCommandIsPassedOver) {
  WalkRun run;
  // 5 MiB exceeds the 4 MiB kept, but no keyword starts the line, so being cut does not matter and
  // the walk goes on.
  run.run("BeginReport\nBeginCell\n" + std::string(5u << 20, 'x') + "\nWidth 20\n");
  EXPECT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(run.state.CellWidth, 75);
}

TEST(ReportBounds, EndReportFollowedByLongBlanks) {
  WalkRun run;
  // The line is cut, yet what was cut is all blank, so EndReport still counts as standing alone.
  // If it did not, Width 30 would give 113.
  run.run("BeginReport\nBeginCell\nWidth 20\nEndReport" + kLongBlanks + "\r\nWidth 30\n");
  EXPECT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(run.state.CellWidth, 75);
}

TEST(ScriptFile, LongBlankTailTrimmedAway) {
  WalkRun run;
  // A command line over the limit is accepted when only blanks were lost. Height shows that
  // reading resumes at the right place.
  run.run("BeginReport\nBeginCell\nWidth 20" + kLongBlanks + "\nHeight 10\n");
  EXPECT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(run.state.CellWidth, 75);
  EXPECT_EQ(run.state.CellHeight, 37);
}

// Memory stays bounded: the reader keeps at most 4 MiB of a line, so a
// command whose value is longer is refused with its line, while a text just
// under the limit is kept whole.
TEST(ScriptFile, CommandLongerThanTheLimitIsRefusedAtItsLine) {
  WalkRun run;
  run.run("BeginReport\nBeginCell\nText " + std::string(5u << 20, 'a') + "\nWidth 20\n");
  ASSERT_TRUE(run.error);
  EXPECT_EQ(run.errorText(), "test.txt:3: line is longer than 4194304 bytes, too long for a command");
  // The walk stops at the refused line, so the Width after it has no effect.
  EXPECT_EQ(run.state.CellWidth, 0);

  WalkRun under;
  // With the five bytes of "Text " the line comes to exactly 4194304 bytes, the longest that is
  // kept whole.
  const std::string text((4u << 20) - 5, 'a');
  under.run("BeginReport\nBeginCell\nText " + text + "\n");
  EXPECT_FALSE(under.error) << under.errorText();
  // Compares sizes instead of contents, so a failure does not print megabytes of text.
  EXPECT_EQ(under.state.CellText.size(), text.size());
}

// Leading blanks beyond the limit are skipped, not kept, so a keyword after
// them is still found.
TEST(ReportBounds, EndReportAfterLongBlanks) {
  WalkRun run;
  // Width 30 would turn 75 into 113 if the keyword behind the blanks were missed.
  run.run("BeginReport\nBeginCell\nWidth 20\n" + kLongBlanks + "EndReport\nWidth 30\n");
  EXPECT_FALSE(run.error) << run.errorText();
  EXPECT_EQ(run.state.CellWidth, 75);
}

// The vocabularies: whole value, exact case.
struct ColourCase {
  const char* word;
  // Red is in the lowest byte and blue in the highest: RED is 0x0000FF and NAVY 0x800000.
  Colour value;
};

TEST(Vocabulary, SixteenColours) {
  const ColourCase colours[] = {
      {"RED", 0x0000FF},    {"BLACK", 0x000000},  {"SILVER", 0xC0C0C0}, {"WHITE", 0xFFFFFF},
      {"GRAY", 0x808080},   {"DKGRAY", 0x808080}, {"GREEN", 0x008000},  {"SKYBLUE", 0xF0CAA6},
      {"YELLOW", 0x00FFFF}, {"LIME", 0x00FF00},   {"OLIVE", 0x008080},  {"CREAM", 0xF0FBFF},
      {"PURPLE", 0x800080}, {"LTGRAY", 0xC0C0C0}, {"NAVY", 0x800000},   {"MAROON", 0x000080},
  };
  for (const ColourCase& c : colours) EXPECT_EQ(colourByName(c.word), c.value) << c.word;
  // The lookup does not trim. "PenColor RED " works in a script only because the line is trimmed
  // before the value is looked up.
  for (const char* word : {"red", "Red", "DARKGRAY", "RED ", " RED", "", "BLUE"}) {
    EXPECT_EQ(colourByName(word), std::nullopt) << "'" << word << "'";
  }
}

// The code keeps the order in which the words were written, the set does not: "BOLD,ITALIC" is 5
// and "ITALIC,BOLD" is 6, but both give the same set.
TEST(Vocabulary, SixteenStyleWords) {
  const struct {
    const char* word;
    int code;
    FontStyleSet set;
  } styles[] = {
      {"BOLD", 1, kStyleBold},
      {"ITALIC", 2, kStyleItalic},
      {"UNDERLINE", 3, kStyleUnderline},
      {"STRIKEOUT", 4, kStyleStrikeOut},
      {"BOLD,ITALIC", 5, kStyleBold | kStyleItalic},
      {"ITALIC,BOLD", 6, kStyleBold | kStyleItalic},
      {"BOLD,UNDERLINE", 7, kStyleBold | kStyleUnderline},
      {"UNDERLINE,BOLD", 8, kStyleBold | kStyleUnderline},
      {"BOLD,STRIKEOUT", 9, kStyleBold | kStyleStrikeOut},
      {"STRIKEOUT,BOLD", 10, kStyleBold | kStyleStrikeOut},
      {"ITALIC,UNDERLINE", 11, kStyleItalic | kStyleUnderline},
      {"UNDERLINE,ITALIC", 12, kStyleItalic | kStyleUnderline},
      {"ITALIC,STRIKEOUT", 13, kStyleItalic | kStyleStrikeOut},
      {"STRIKEOUT,ITALIC", 14, kStyleItalic | kStyleStrikeOut},
      {"UNDERLINE,STRIKEOUT", 15, kStyleUnderline | kStyleStrikeOut},
      {"STRIKEOUT,UNDERLINE", 16, kStyleUnderline | kStyleStrikeOut},
  };
  for (const auto& s : styles) {
    EXPECT_EQ(fontStyleCode(s.word), s.code) << s.word;
    EXPECT_EQ(fontStyleSet(s.code), s.set) << s.word;
  }
  // No word has code 0; it stands for no style at all.
  EXPECT_EQ(fontStyleSet(0), FontStyleSet{0});
  // Words combine in pairs at most, with a bare comma between them.
  for (const char* word : {"BOLD, ITALIC", "bold", "BOLD,ITALIC,UNDERLINE", "", "NORMAL", "BOLD,"}) {
    EXPECT_EQ(fontStyleCode(word), std::nullopt) << "'" << word << "'";
  }
}

TEST(Vocabulary, NineAlignmentWords) {
  const struct {
    const char* word;
    int mode;
  } words[] = {{"Left", 1},    {"Right", 2},  {"HCenter", 3}, {"Top", 4},        {"Bottom", 5},
               {"VCenter", 6}, {"Center", 7}, {"Wrap", 8},    {"NoFrameText", 9}};
  for (const auto& w : words) EXPECT_EQ(alignMode(w.word), w.mode) << w.word;
  for (const char* word : {"center", "CENTER", "Centre", "Center ", "", "None"}) {
    EXPECT_EQ(alignMode(word), std::nullopt) << "'" << word << "'";
  }
}

// A style or alignment word outside the vocabulary leaves the setting as it was.
TEST(Vocabulary, UnknownWordKeepsTheSetting) {
  WalkRun run;
  // Each unknown word follows a known one for the same setting, so a reset to the default would
  // show as well as a wrong value.
  run.run(scriptOf({"BeginReport", "BeginCell", "FontStyle ITALIC", "FontStyle BOLD, ITALIC", "Align Right",
                    "Align right", "BrushColor LIME", "BrushColor Lime"}));
  EXPECT_EQ(run.state.FontStyleCode, kStyleCodeItalic);
  EXPECT_EQ(run.state.AlignMode, kAlignRight);
  EXPECT_EQ(run.state.CellBrushColor, Colour{0x00FF00});
  // Unknown words are passed over silently, without a message.
  EXPECT_TRUE(run.environment.messages.empty());
}

// The report of the format's description, run whole at 600 pixels per inch:
// one row of two framed cells, then a cell with a frame and a stretched
// picture on the next row.
TEST(ScriptFile, ExampleReport) {
  WalkRun run(WalkOptions{.pixelsPerInch = 600});
  // Registered before the walk so that ImageStretch can find it; its size returns in the log as
  // 64x32.
  run.environment.addBitmap(QStringLiteral("/pictures/logo.bmp"), 64, 32);
  run.run(scriptOf({"BeginReport",      "TextSizeGlobal 10",
                    "BeginCell",        "Width 60",
                    "Height 8",         "ShowFrame",
                    "Align Center",     "FramedText Name",
                    "EndCell",          "BeginCell",
                    "Width 40",         "Height 8",
                    "ShowFrame",        "FontStyle BOLD",
                    "FramedText Total", "NextString",
                    "EndCell",          "BeginCell",
                    "Width 100",        "Height 30",
                    "ShowFrame",        "ImageStretch /pictures/logo.bmp",
                    "EndCell",          "EndReport"}));
  ASSERT_FALSE(run.error) << run.errorText();
  // 60 mm = 1417 px, 40 mm = 944, 100 mm = 2362, 8 mm = 188, 30 mm = 708.
  const Log settings = {"fontSize 10",      "penWidth 1",         "fontName Arial",
                        "penColour 000000", "brushColour FFFFFF", "fontColour 000000"};
  // Unlike the settings before a cell, the reset also clears the font style, so the bold of one
  // cell does not carry over to the next.
  const Log reset = {"fontSize 10",        "penWidth 1",        "fontName Arial", "penColour 000000",
                     "brushColour FFFFFF", "fontColour 000000", "fontStyle -"};
  Log expected;
  auto add = [&expected](const Log& lines) { expected.insert(expected.end(), lines.begin(), lines.end()); };
  // Name: IW = 1414, IH = 185; x = 707 + 0 - 20, y = 92 + 0 - 6
  add(settings);
  // The text area lies 2 pixels inside the frame: 1418 - 2 = 1416 and 189 - 2 = 187. Half of 185
  // is rounded down to 92.
  add({"rectangle 0,0,1418,189", "brushColour FFFFFF", "textRect 2,2,1416,187 at 687,86 \"Name\""});
  add(reset);
  // Total: bold, no alignment any more
  add(settings);
  // The cell starts at 1417, the width of the first, whose frame reaches to 1418, so neighbouring
  // frames share a pixel column. The right edge is 1417 + 944 + 1 = 2362.
  add({"fontStyle bold", "rectangle 1417,0,2362,189", "brushColour FFFFFF",
       "textRect 1419,2,2360,187 at 1419,2 \"Total\""});
  add(reset);
  // the picture cell: no text line, so an empty framed text fills the inside
  add(settings);
  // The row starts at 188, the height of the row above, and ends at 188 + 708 + 1 = 897. The
  // picture comes after the frame and text, starting one pixel inside the frame.
  add({"rectangle 0,188,2363,897", "brushColour FFFFFF", "textRect 2,190,2361,895 at 2,190 \"\"",
       "stretchDraw 1,189,2361,895 64x32"});
  add(reset);
  EXPECT_EQ(run.canvas.log, expected);
  EXPECT_EQ(run.pass.reportBegins, 1);
  EXPECT_TRUE(run.pass.pageBreaks.empty());
  EXPECT_EQ(run.pass.passEnds, 1);
}

}  // namespace
}  // namespace cellprint
