// Fuzz target: bitmap loading and drawing over arbitrary file bytes. The
// bytes go through our header and run-length check and Qt's BMP reader as a
// script's picture does (loadQtBitmap on a file); a picture that loads is
// drawn with the Qt canvas on a small page image, at its natural size
// opaque, transparent and stretched, and the opaque drawing is compared
// pixel by pixel with the picture.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "qt/bmp_check.h"
#include "qt/qt_bitmap.h"
#include "qt/qt_canvas.h"
#include "surface/report_error.h"

namespace {

using cellprint::fuzz::check;

constexpr int kPageWidth = 40;
constexpr int kPageHeight = 30;
constexpr cellprint::Colour kFontColour = 0x0000FF;   // red
constexpr cellprint::Colour kBrushColour = 0xF0CAA6;  // sky blue
constexpr QRgb kPaper = 0xFF00FF00u;                  // green, a colour no test picture uses
// Drawing converts the whole picture each time: pictures bigger than this
// are drawn once only, stretched, so that the fuzzer spends its time on many
// pictures rather than on converting a few big ones (a million pixels drawn
// every way took half a second).
constexpr std::int64_t kDrawEveryWayPixels = 1 << 16;

QRgb rgbOf(cellprint::Colour c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QImage blankPage() {
  QImage page(kPageWidth, kPageHeight, QImage::Format_RGB32);
  page.fill(kPaper);
  return page;
}

// Draws on a fresh page through a canvas with known colours.
template <typename Draw>
QImage drawn(Draw&& draw) {
  QImage page = blankPage();
  QPainter painter(&page);
  cellprint::QtCanvas canvas(96);
  canvas.setFontColour(kFontColour);
  canvas.setBrushColour(kBrushColour);
  canvas.attach(&painter);
  draw(canvas);
  canvas.attach(nullptr);
  painter.end();
  return page;
}

// One bitmap pixel per device pixel from x, y; a two-colour picture in the
// font colour (index 0) and the brush colour (index 1); the paper elsewhere.
void checkNaturalSize(const cellprint::QtBitmap& bitmap, int x0, int y0) {
  const QImage page = drawn([&](cellprint::QtCanvas& canvas) { canvas.draw(x0, y0, bitmap); });
  const QImage& picture = bitmap.image();
  const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const int px = x - x0, py = y - y0;
      QRgb want = kPaper;
      if (px >= 0 && py >= 0 && px < picture.width() && py < picture.height()) {
        if (bitmap.monochrome()) {
          want = picture.pixelIndex(px, py) == 0 ? rgbOf(kFontColour) : rgbOf(kBrushColour);
        } else {
          want = opaque.pixel(px, py);
        }
      }
      const QRgb got = page.pixel(x, y) | 0xFF000000u;
      check(got == (want | 0xFF000000u), "picture drawn at " + std::to_string(x0) + "," + std::to_string(y0) +
                                             ": page pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                                             std::to_string(got) + ", expected " + std::to_string(want | 0xFF000000u));
    }
  }
}

void loadAndDraw(std::string_view bytes) {
  const QString path = QString::fromStdString(cellprint::fuzz::ScratchFolder::write("picture.bmp", bytes));
  std::unique_ptr<cellprint::QtBitmap> bitmap;
  try {
    bitmap = cellprint::loadQtBitmap(path, false);
  } catch (const cellprint::ReportError&) {
    return;  // refused: the clear error a script gets for a bad picture
  }
  const int w = bitmap->width(), h = bitmap->height();
  check(!bitmap->image().isNull(), "a loaded picture without pixels");
  check(w > 0 && h > 0 && w <= cellprint::kMaxBitmapSide && h <= cellprint::kMaxBitmapSide &&
            std::int64_t{w} * h <= cellprint::kMaxBitmapPixels,
        "a loaded picture of " + std::to_string(w) + " x " + std::to_string(h));

  const cellprint::Rect page{1, 1, kPageWidth - 1, kPageHeight - 1};
  drawn([&](cellprint::QtCanvas& canvas) { canvas.stretchDraw(page, *bitmap); });
  if (std::int64_t{w} * h > kDrawEveryWayPixels) return;

  // The top-left corner, then the bottom-right one, on the page.
  checkNaturalSize(*bitmap, 3, 2);
  checkNaturalSize(*bitmap, kPageWidth - 3 - w, kPageHeight - 2 - h);
  const cellprint::QtBitmap transparent(bitmap->image(), true, bitmap->monochrome());
  drawn([&](cellprint::QtCanvas& canvas) {
    canvas.draw(2, 2, transparent);
    canvas.stretchDraw(page, transparent);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  loadAndDraw(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
