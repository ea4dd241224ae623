// The Qt canvas drawn onto a QImage and checked pixel by pixel.
#include "qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "qt/qt_bitmap.h"

namespace cellprint {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

class QtCanvasPixels : public ::testing::Test {
 protected:
  QtCanvasPixels() : image_(600, 400, QImage::Format_RGB32) {
    image_.fill(Qt::white);
    painter_.begin(&image_);
    canvas_.attach(&painter_);
  }
  ~QtCanvasPixels() override {
    canvas_.attach(nullptr);
    if (painter_.isActive()) painter_.end();
  }
  QRgb at(int x, int y) {
    if (painter_.isActive()) painter_.end();
    return image_.pixel(x, y);
  }
  // The rows and columns holding a colour, as the smallest rectangle around them.
  QRect areaOf(QRgb colour) {
    if (painter_.isActive()) painter_.end();
    QRect area;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x)
        if (image_.pixel(x, y) == colour) area |= QRect(x, y, 1, 1);
    return area;
  }

  QImage image_;
  QPainter painter_;
  QtCanvas canvas_{96};
};

TEST_F(QtCanvasPixels, OnePixelRectangleCoversLeftToRightMinusOne) {
  canvas_.setBrushColour(0x00FFFF);  // yellow
  canvas_.rectangle(Rect{100, 200, 151, 221});
  EXPECT_EQ(areaOf(kBlack), QRect(QPoint(100, 200), QPoint(150, 220)));
  EXPECT_EQ(areaOf(0xFFFFFF00), QRect(QPoint(101, 201), QPoint(149, 219)));
  EXPECT_EQ(at(150, 210), kBlack);
  EXPECT_EQ(at(151, 210), kWhite);
}

// Hairline frames (a PDF's) cover the same pixels as filled ones, down to
// the narrowest frames, and a wider pen keeps its fills, before and after
// the page's end draws them again.
TEST(QtCanvasHairlines, SamePixelsAsFilledFrames) {
  const auto drawn = [](bool hairlines) {
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QtCanvas canvas(96);
    canvas.setHairlineFrames(hairlines);
    canvas.attach(&painter);
    canvas.setBrushColour(0x00FFFF);
    const Rect frames[] = {{10, 10, 61, 31},   {70, 10, 72, 12},   {80, 10, 81, 40},  {90, 10, 91, 11},
                           {130, 40, 100, 20}, {150, 10, 150, 20}, {160, 10, 200, 90}};
    for (const Rect& r : frames) canvas.rectangle(r);
    canvas.setPenWidth(3);
    canvas.rectangle(Rect{220, 10, 280, 80});
    canvas.rectangle(Rect{10, 60, 120, 61});
    canvas.finishPage();  // the lines drawn again change no pixel at the page's own resolution
    canvas.attach(nullptr);
    painter.end();
    return image;
  };
  const QImage filled = drawn(false);
  const QImage hairlines = drawn(true);
  EXPECT_EQ(filled.pixel(10, 10), kBlack);  // something was drawn at all
  for (int y = 0; y < filled.height(); ++y) {
    for (int x = 0; x < filled.width(); ++x) ASSERT_EQ(hairlines.pixel(x, y), filled.pixel(x, y)) << x << "," << y;
  }
}

TEST_F(QtCanvasPixels, WidePenIsCentredOnTheOutlineAndLeavesTheInsetClear) {
  canvas_.setPenWidth(4);  // text inset 2: the inside begins 3 pixels in
  canvas_.setBrushColour(0x00FF00);
  canvas_.rectangle(Rect{100, 200, 151, 221});
  EXPECT_EQ(areaOf(kBlack), QRect(QPoint(99, 199), QPoint(152, 222)));
  EXPECT_EQ(areaOf(0xFF00FF00), QRect(QPoint(103, 203), QPoint(148, 218)));
}

TEST_F(QtCanvasPixels, PenWidthZeroDrawsOnePixel) {
  canvas_.setPenWidth(0);
  canvas_.rectangle(Rect{10, 10, 20, 20});
  EXPECT_EQ(areaOf(kBlack), QRect(QPoint(10, 10), QPoint(19, 19)));
  EXPECT_EQ(at(11, 11), kWhite);
}

TEST_F(QtCanvasPixels, TextRectFillsItsWholeRectangleEvenWithoutText) {
  canvas_.setBrushColour(0xF0CAA6);  // sky blue
  canvas_.textRect(Rect{102, 202, 149, 219}, 102, 202, QString());
  EXPECT_EQ(areaOf(qRgb(166, 202, 240)), QRect(QPoint(102, 202), QPoint(148, 218)));
}

TEST_F(QtCanvasPixels, TextRectClipsTheTextToItsRectangle) {
  canvas_.setFontSize(40);
  canvas_.setBrushColour(0xFFFFFF);
  canvas_.textRect(Rect{100, 100, 130, 140}, 90, 100, QStringLiteral("WWWWWWWW"));
  QRect dark;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x)
      if (qGray(at(x, y)) < 128) dark |= QRect(x, y, 1, 1);
  ASSERT_FALSE(dark.isEmpty());
  EXPECT_TRUE(QRect(QPoint(100, 100), QPoint(129, 139)).contains(dark));
}

TEST_F(QtCanvasPixels, TextOutFillsTheTextExtentWithTheBrush) {
  canvas_.setBrushColour(0x0000FF);  // red
  const int width = canvas_.textWidth(QStringLiteral("Ab"));
  const int height = canvas_.textHeight(QStringLiteral("Ab"));
  canvas_.textOut(50, 60, QStringLiteral("Ab"));
  // The glyphs lie inside the filled extent, so the red area's outline is the extent.
  EXPECT_EQ(areaOf(0xFFFF0000), QRect(50, 60, width, height));
}

TEST_F(QtCanvasPixels, FontSizeIsPointsAtTheCanvasResolution) {
  QtCanvas at600(600);
  at600.setFontSize(12);
  QtCanvas at96(96);
  at96.setFontSize(12);
  const double ratio = double(at600.textHeight(QStringLiteral("A"))) / at96.textHeight(QStringLiteral("A"));
  EXPECT_NEAR(ratio, 600.0 / 96.0, 0.5);
}

TEST_F(QtCanvasPixels, ExtremeSettingsAreBoundedNotFatal) {
  for (int size : {0, -12, 2147483647, -2147483647 - 1}) {
    canvas_.setFontSize(size);
    EXPECT_EQ(canvas_.fontSize(), size);  // the script's number is kept
    EXPECT_GT(canvas_.textHeight(QStringLiteral("A")), 0);
  }
  canvas_.setFontSize(8);
  canvas_.setPenWidth(2147483647);
  canvas_.setBrushColour(0x00FFFF);
  canvas_.rectangle(Rect{-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647});
  EXPECT_EQ(at(300, 200), qRgb(255, 255, 0));  // the page lies inside, far from the outline
}

QtBitmap solid(int width, int height, QRgb colour, bool transparent = false) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return QtBitmap(image, transparent);
}

TEST_F(QtCanvasPixels, DrawPutsOneBitmapPixelOnEachDevicePixel) {
  canvas_.draw(301, 41, solid(100, 50, 0xFF0000FF));
  EXPECT_EQ(areaOf(0xFF0000FF), QRect(QPoint(301, 41), QPoint(400, 90)));
}

TEST_F(QtCanvasPixels, StretchDrawFillsTheRectangleExactly) {
  canvas_.stretchDraw(Rect{301, 41, 499, 139}, solid(7, 3, 0xFF00FF00));
  EXPECT_EQ(areaOf(0xFF00FF00), QRect(QPoint(301, 41), QPoint(498, 138)));
}

TEST_F(QtCanvasPixels, TransparentBitmapLeavesOutItsBottomLeftColour) {
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));  // the bottom-left colour, left out
  image.setPixel(1, 0, qRgb(200, 0, 0));
  canvas_.setBrushColour(0x00FFFF);
  canvas_.rectangle(Rect{0, 0, 20, 20});
  canvas_.draw(5, 5, QtBitmap(image, true));
  EXPECT_EQ(at(6, 5), qRgb(200, 0, 0));
  EXPECT_EQ(at(5, 5), qRgb(255, 255, 0));  // the yellow below shows through
  EXPECT_EQ(at(5, 6), qRgb(255, 255, 0));
}

TEST_F(QtCanvasPixels, MonochromeBitmapTakesFontAndBrushColours) {
  QImage image(2, 1, QImage::Format_Mono);
  image.setColorCount(2);
  image.setColor(0, qRgb(0, 0, 0));
  image.setColor(1, qRgb(255, 255, 255));
  image.setPixel(0, 0, 0);
  image.setPixel(1, 0, 1);
  canvas_.setFontColour(0x0000FF);   // red
  canvas_.setBrushColour(0xFF0000);  // blue
  canvas_.draw(10, 10, QtBitmap(image, false, true));
  EXPECT_EQ(at(10, 10), qRgb(255, 0, 0));
  EXPECT_EQ(at(11, 10), qRgb(0, 0, 255));
}

// What a case paints right after its line: beside it, or over it.
void fillBelowAcross(QtCanvas& c) { c.textRect(Rect{82, 99, 480, 199}, 82, 99, QString()); }
void fillOverAcross(QtCanvas& c) { c.textRect(Rect{80, 90, 481, 110}, 80, 90, QString()); }
void textBelowAcross(QtCanvas& c) { c.textOut(82, 99, QStringLiteral("mmmmmmmmmmmmmmmmmmmm")); }
void stretchBesideDown(QtCanvas& c) { c.stretchDraw(Rect{99, 80, 480, 480}, solid(4, 4, 0xFFFFFF00)); }
void pictureBesideDown(QtCanvas& c) { c.draw(99, 80, solid(50, 400, 0xFFFFFF00)); }

// A PDF's lines of no height or no width, of pens 1 to 3, with a fill, a text
// background or a picture drawn right after them: on a rendering 8 times
// coarser than the page, the later paint reaches over the line's few rows,
// and the line is drawn again on top at the page's end. A paint drawn over
// the line itself keeps hiding it.
TEST(QtCanvasHairlines, ThinLinesShowOverWhatFollowsWhenRenderedCoarser) {
  // Row or column 97: 12.125 to 12.25 in coarse pixels, past no coarse pixel's middle.
  constexpr Rect kAcross{80, 97, 481, 98}, kDown{97, 80, 98, 481};
  struct Case {
    const char* what;
    int pen;
    Rect frame;
    void (*after)(QtCanvas&);
    QPoint coarse;  // a pixel of the line in the coarse rendering
    QRgb expected;
  };
  const Case cases[] = {
      {"across, a framed text's fill below", 1, kAcross, fillBelowAcross, {30, 12}, kBlack},
      {"down, a stretched picture beside", 1, kDown, stretchBesideDown, {12, 30}, kBlack},
      {"across with pen 3, a text's background below", 3, kAcross, textBelowAcross, {12, 12}, kBlack},
      {"down with pen 2, a picture beside", 2, kDown, pictureBesideDown, {12, 30}, kBlack},
      {"across, a fill drawn over it", 1, kAcross, fillOverAcross, {30, 12}, 0xFFFFFF00},
  };
  for (const Case& test : cases) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.125, 0.125);
    QtCanvas canvas(96);
    canvas.setHairlineFrames(true);
    canvas.attach(&painter);
    canvas.setBrushColour(0x00FFFF);
    canvas.setPenWidth(test.pen);
    canvas.rectangle(test.frame);
    canvas.setPenWidth(1);
    test.after(canvas);
    canvas.finishPage();
    canvas.attach(nullptr);
    painter.end();
    EXPECT_EQ(image.pixel(test.coarse), test.expected) << test.what;
  }
}

TEST_F(QtCanvasPixels, UnattachedCanvasKeepsSettingsAndDrawsNothing) {
  ScratchCanvas scratch;
  scratch.setBrushColour(0x0000FF);
  scratch.setPenWidth(3);
  scratch.rectangle(Rect{0, 0, 50, 50});
  scratch.textRect(Rect{0, 0, 50, 50}, 0, 0, QStringLiteral("text"));
  EXPECT_EQ(scratch.brushColour(), 0x0000FFu);
  EXPECT_EQ(scratch.penWidth(), 3);
  EXPECT_GT(scratch.textWidth(QStringLiteral("text")), 0);
}

TEST(QtCanvasDefaults, FreshCanvasHasThePrinterDefaults) {
  QtCanvas canvas;
  EXPECT_EQ(canvas.fontName(), QStringLiteral("Arial"));
  EXPECT_EQ(canvas.fontSize(), 8);
  EXPECT_EQ(canvas.fontColour(), 0x000000u);
  EXPECT_EQ(canvas.fontStyle(), 0u);
  EXPECT_EQ(canvas.penWidth(), 1);
  EXPECT_EQ(canvas.penColour(), 0x000000u);
  EXPECT_EQ(canvas.brushColour(), 0xFFFFFFu);
}

}  // namespace
}  // namespace cellprint
