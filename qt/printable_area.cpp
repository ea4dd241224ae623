/*
 * Converts paper in points and margins in hundredths of a millimetre to device pixels, turning
 * sheet and margins together for landscape.
 */
#include "qt/printable_area.h"

#include <cmath>

namespace cellprint {
namespace {

// Hundredths of a millimetre to device pixels, to the nearest pixel.
int toPixels(int hundredthsOfMm, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(hundredthsOfMm) * dpi / 2540.0));
}

}  // namespace

QSize sheetPixels(const QPageSize& paper, int dpi) {
  const QSize points = paper.sizePoints();
  // Widened before multiplying so the product cannot overflow; the division drops the fraction:
  // 595 points at 300 dpi give 2479, not 2479.17.
  const auto whole = [dpi](int pt) { return static_cast<int>(static_cast<long long>(pt) * dpi / 72); };
  return QSize(whole(points.width()), whole(points.height()));
}

PrintableArea printableArea(const QPageSize& paper, const SheetMargins& upright, Orientation orientation, int dpi) {
  PrintableArea area;
  area.sheet = sheetPixels(paper, dpi);
  SheetMargins m = upright;
  if (orientation == Orientation::Landscape) {
    area.sheet.transpose();
    // Upright left, top, right, bottom of 1, 2, 3, 4 become 4, 1, 2, 3.
    m = SheetMargins{upright.bottom, upright.left, upright.top, upright.right};
  }
  area.margins = QMargins(toPixels(m.left, dpi), toPixels(m.top, dpi), toPixels(m.right, dpi), toPixels(m.bottom, dpi));
  return area;
}

}  // namespace cellprint
