#include "engine/cell_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script_decoder.h"
#include "engine/vocabulary.h"
#include "surface/report_error.h"
#include "tests/unit/support/fake_environment.h"
#include "tests/unit/support/recording_canvas.h"

namespace cellprint {
namespace {

using test_support::FakeEnvironment;
using test_support::RecordingCanvas;
using Log = std::vector<std::string>;

// One cell put on the recording canvas straight from an interpreter state,
// by default at X = 100, Y = 200, W = 50, H = 20 with a 1-pixel pen.
class CellDrawing : public ::testing::Test {
 protected:
  CellDrawing() {
    state.CursorX = 100;
    state.CursorY = 200;
    state.CellWidth = 50;
    state.CellHeight = 20;
    state.PenWidth = 1;
    state.TextSize = 8;
    state.FontName = QStringLiteral("Arial");
    state.CellBrushColor = 0xFFFFFF;
  }

  Log draw() {
    drawCell(context, canvas);
    return canvas.drawingLog();
  }

  RecordingCanvas canvas;
  FakeEnvironment environment;
  PassHooks hooks;
  ScriptDecoder decoder;
  InterpreterState state;
  WalkContext context{state, hooks, environment, decoder, QStringLiteral("cell.txt"), 7};
};

struct FramedCase {
  const char* name;
  int align;
  int pen;
  std::string text;
  Log drawing;
  int width = 50;
  int height = 20;
};

class FramedText : public CellDrawing, public ::testing::WithParamInterface<FramedCase> {};

TEST_P(FramedText, PlacedByAlignment) {
  const FramedCase& c = GetParam();
  state.FramedMode = true;
  state.AlignMode = c.align;
  state.PenWidth = c.pen;
  state.CellText = c.text;
  state.CellWidth = c.width;
  state.CellHeight = c.height;
  EXPECT_EQ(draw(), c.drawing);
}

// Text width 10 per character, text height 13. With pen 1: IW = 47, IH = 17.
const FramedCase kFramedCases[] = {
    {"NoAlign", kAlignNone, 1, "abc", {"textRect 102,202,149,219 at 102,202 \"abc\""}},
    {"Left", kAlignLeft, 1, "abc", {"textRect 102,202,149,219 at 102,202 \"abc\""}},
    {"Top", kAlignTop, 1, "abc", {"textRect 102,202,149,219 at 102,202 \"abc\""}},
    {"Right", kAlignRight, 1, "abc", {"textRect 102,202,149,219 at 117,202 \"abc\""}},
    {"HCenter", kAlignHCenter, 1, "abc", {"textRect 102,202,149,219 at 108,202 \"abc\""}},
    {"Bottom", kAlignBottom, 1, "abc", {"textRect 102,202,149,219 at 102,204 \"abc\""}},
    {"VCenterTallCell", kAlignVCenter, 1, "abc", {"textRect 102,202,149,239 at 102,212 \"abc\""}, 50, 40},
    {"Center", kAlignCenter, 1, "abc", {"textRect 102,202,149,219 at 108,202 \"abc\""}},
    {"CenterTallCell", kAlignCenter, 1, "abc", {"textRect 102,202,149,239 at 108,212 \"abc\""}, 50, 40},
    {"NoFrameTextDrawsNothing", kAlignNoFrameText, 1, "abc", {}},
    {"EmptyTextStillFillsTheClip", kAlignNone, 1, "", {"textRect 102,202,149,219 at 102,202 \"\""}},
    // wider than the cell: a right-aligned start lies left of the clip rectangle
    {"WiderThanCellRight", kAlignRight, 1, "abcdefghij", {"textRect 102,202,149,219 at 47,202 \"abcdefghij\""}},
    {"WiderThanCellLeft", kAlignLeft, 1, "abcdefghij", {"textRect 102,202,149,219 at 102,202 \"abcdefghij\""}},
    {"Pen0", kAlignNone, 0, "abc", {"textRect 101,201,150,220 at 101,201 \"abc\""}},
    {"Pen2", kAlignNone, 2, "abc", {"textRect 102,202,149,219 at 102,202 \"abc\""}},
    {"Pen3", kAlignNone, 3, "abc", {"textRect 102,202,149,219 at 102,202 \"abc\""}},
    {"Pen4", kAlignNone, 4, "abc", {"textRect 103,203,148,218 at 103,203 \"abc\""}},
    {"Pen5Right", kAlignRight, 5, "abc", {"textRect 103,203,148,218 at 115,203 \"abc\""}},
    {"Pen4Center", kAlignCenter, 4, "abc", {"textRect 103,203,148,218 at 107,201 \"abc\""}},
    // each halving by itself: IW = 13, TW = 30 gives 6 - 15 = -9, not (13 - 30) div 2 = -8
    {"NarrowCellHCenter", kAlignHCenter, 1, "abc", {"textRect 102,202,115,219 at 91,202 \"abc\""}, 16, 20},
    // IH = 14, TH = 13 gives 7 - 6 = 1, not (14 - 13) div 2 = 0
    {"ShallowCellVCenter", kAlignVCenter, 1, "abc", {"textRect 102,202,149,216 at 102,201 \"abc\""}, 50, 17},
    // halvings truncate toward zero: IW = -13, so IW div 2 is -6, not -7
    {"NegativeWidthHCenter", kAlignHCenter, 1, "abc", {"textRect 102,202,89,219 at 79,202 \"abc\""}, -10, 20},
    {"NegativeHeightVCenter", kAlignVCenter, 1, "abc", {"textRect 102,202,149,189 at 102,188 \"abc\""}, 50, -10},
    // the wrap width is W - 2I - 1 - width of "A": 39 for W = 52, 40 for W = 53;
    // each line's rectangle reaches down to the clip's bottom, even below it;
    // a line that starts below the clip cannot show and is not made
    {"WrapLines",
     kAlignWrap,
     1,
     "ab cd ef",
     {"textRect 102,202,151,219 at 102,202 \"ab\"", "textRect 102,215,151,219 at 102,215 \"cd\""},
     52,
     20},
    {"WrapOneMorePixel",
     kAlignWrap,
     1,
     "ab cd ef",
     {"textRect 102,202,152,219 at 102,202 \"ab cd\"", "textRect 102,215,152,219 at 102,215 \"ef\""},
     53,
     20},
    {"WrapPen4",
     kAlignWrap,
     4,
     "ab cd ef",
     {"textRect 103,203,148,218 at 103,203 \"ab\"", "textRect 103,216,148,218 at 103,216 \"cd\""}},
    {"WrapEmptyText", kAlignWrap, 1, "", {"textRect 102,202,149,219 at 102,202 \"\""}},
};

INSTANTIATE_TEST_SUITE_P(Cell, FramedText, ::testing::ValuesIn(kFramedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PlainCase {
  const char* name;
  int pen;
  int align;
  std::string drawing;
};

class PlainText : public CellDrawing, public ::testing::WithParamInterface<PlainCase> {};

// Plain text starts I + 1 in from the corner, unclipped, whatever the alignment.
TEST_P(PlainText, StartsInsideTheCorner) {
  state.FramedMode = false;
  state.PenWidth = GetParam().pen;
  state.AlignMode = GetParam().align;
  state.CellText = "a text longer than the cell";
  EXPECT_EQ(draw(), Log{GetParam().drawing});
}

INSTANTIATE_TEST_SUITE_P(
    Cell, PlainText,
    ::testing::Values(PlainCase{"Pen1", 1, kAlignNone, "textOut 102,202 \"a text longer than the cell\""},
                      PlainCase{"Pen0", 0, kAlignNone, "textOut 101,201 \"a text longer than the cell\""},
                      PlainCase{"Pen4", 4, kAlignNone, "textOut 103,203 \"a text longer than the cell\""},
                      PlainCase{"AlignIgnored", 1, kAlignRight, "textOut 102,202 \"a text longer than the cell\""},
                      PlainCase{"NoFrameTextIgnored", 1, kAlignNoFrameText,
                                "textOut 102,202 \"a text longer than the cell\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellDrawing, FrameCoversOneMoreColumnAndRow) {
  state.DrawFrame = true;
  state.FramedMode = true;
  state.AlignMode = kAlignNoFrameText;  // frame and its fill only, no text
  EXPECT_EQ(draw(), Log{"rectangle 100,200,151,221"});
}

// The settings step, frame, brush once more, text: in that order, with the
// font style set only when the cell chose one.
TEST_F(CellDrawing, SettingsFrameBrushThenText) {
  state.TextSize = 12;
  state.PenWidth = 3;
  state.FontName = QStringLiteral("Courier New");
  state.CellPenColor = 0x0000FF;
  state.CellBrushColor = 0xF0CAA6;
  state.CellFontColor = 0x008000;
  state.FontStyleCode = kStyleCodeItalicBold;
  state.DrawFrame = true;
  state.FramedMode = true;
  state.CellText = "Total";
  drawCell(context, canvas);
  EXPECT_EQ(canvas.log,
            (Log{"fontSize 12", "penWidth 3", "fontName Courier New", "penColour 0000FF", "brushColour F0CAA6",
                 "fontColour 008000", "fontStyle bold+italic", "rectangle 100,200,151,221", "brushColour F0CAA6",
                 "textRect 102,202,149,219 at 102,202 \"Total\""}));
}

TEST_F(CellDrawing, NoStyleCodeLeavesTheSurfaceStyle) {
  canvas.settings.fontStyle = kStyleUnderline;
  state.CellText = "a";
  drawCell(context, canvas);
  for (const std::string& line : canvas.log) EXPECT_FALSE(line.starts_with("fontStyle")) << line;
  ASSERT_EQ(canvas.drawn.size(), 1u);
  EXPECT_EQ(canvas.drawn[0].settings.fontStyle, FontStyleSet{kStyleUnderline});
}

TEST_F(CellDrawing, TextDecodedFromTheScriptCodePage) {
  state.CellText = "\xC8\xF2\xEE\xE3\xEE";  // "Итого" in Windows-1251
  EXPECT_EQ(draw(), Log{"textOut 102,202 \"Итого\""});
}

// Pictures: natural size from X + I, Y + I, or stretched over X + I .. X + W - I.
struct PictureCase {
  const char* name;
  int mode;
  int pen;
  bool transparent;
  int width;
  int height;
  std::string drawing;
};

class Picture : public CellDrawing, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(Picture, PlacedInsideThePen) {
  const PictureCase& c = GetParam();
  environment.addBitmap(QStringLiteral("pic.bmp"), 100, 50);
  state.CursorX = 300;
  state.CursorY = 400;
  state.CellWidth = c.width;
  state.CellHeight = c.height;
  state.PenWidth = c.pen;
  state.ImageFileName = QStringLiteral("pic.bmp");
  state.ImageMode = c.mode;
  state.ImageTransparent = c.transparent;
  state.FramedMode = true;
  state.AlignMode = kAlignNoFrameText;
  EXPECT_EQ(draw(), Log{c.drawing});
  EXPECT_TRUE(state.ImageFileName.isEmpty());
  EXPECT_EQ(state.ImageMode, kImageNone);
}

INSTANTIATE_TEST_SUITE_P(
    Cell, Picture,
    ::testing::Values(
        // covers device pixels 301..400 across and 401..450 down, whatever the cell's size
        PictureCase{"DrawPen1", kImageDraw, 1, false, 200, 100, "draw 301,401 100x50"},
        PictureCase{"DrawSmallCell", kImageDraw, 1, false, 10, 5, "draw 301,401 100x50"},
        PictureCase{"DrawPen4", kImageDraw, 4, false, 200, 100, "draw 302,402 100x50"},
        PictureCase{"DrawPen0", kImageDraw, 0, false, 200, 100, "draw 300,400 100x50"},
        PictureCase{"DrawTransparent", kImageDraw, 1, true, 200, 100, "draw 301,401 100x50 transparent"},
        PictureCase{"StretchPen1", kImageStretch, 1, false, 200, 100, "stretchDraw 301,401,499,499 100x50"},
        PictureCase{"StretchPen4", kImageStretch, 4, false, 200, 100, "stretchDraw 302,402,498,498 100x50"},
        PictureCase{"StretchTransparent", kImageStretch, 1, true, 200, 100,
                    "stretchDraw 301,401,499,499 100x50 transparent"}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture comes last, over frame and text, with the cell's settings in force.
TEST_F(CellDrawing, PictureAfterFrameAndText) {
  environment.addBitmap(QStringLiteral("pic.bmp"), 4, 4);
  state.ImageFileName = QStringLiteral("pic.bmp");
  state.ImageMode = kImageDraw;
  state.DrawFrame = true;
  state.CellText = "x";
  state.CellBrushColor = 0x00FFFF;
  EXPECT_EQ(draw(), (Log{"rectangle 100,200,151,221", "textOut 102,202 \"x\"", "draw 101,201 4x4"}));
  EXPECT_EQ(canvas.drawn.back().settings.brushColour, Colour{0x00FFFF});
}

TEST_F(CellDrawing, NoPictureWithoutAFileName) {
  environment.addBitmap(QStringLiteral("pic.bmp"), 4, 4);
  state.ImageMode = kImageDraw;  // mode left from an image line, but no name
  state.CellText = "x";
  EXPECT_EQ(draw(), Log{"textOut 102,202 \"x\""});
  EXPECT_TRUE(environment.loads.empty());
}

TEST_F(CellDrawing, PictureThatDoesNotLoadFailsAfterFrameAndText) {
  environment.addFile(QStringLiteral("photo.jpg"));
  state.ImageFileName = QStringLiteral("photo.jpg");
  state.ImageMode = kImageStretch;
  state.DrawFrame = true;
  try {
    drawCell(context, canvas);
    FAIL() << "a file that is no bitmap must end the pass";
  } catch (const ReportError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Bitmap image is not valid"));
  }
  EXPECT_EQ(canvas.drawingLog(), (Log{"rectangle 100,200,151,221", "textOut 102,202 \"\""}));
}

}  // namespace
}  // namespace cellprint
