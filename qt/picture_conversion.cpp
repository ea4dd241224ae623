/*
 * Reduces a picture's drawing options to a comparable look, then converts the picture's pixels by
 * it.
 */
#include "qt/picture_conversion.h"

namespace cellprint {

PictureLook PictureLook::of(bool monochrome, bool transparent, QRgb fontColour, QRgb brushColour) {
  PictureLook look;
  look.monochrome = monochrome;
  look.transparent = transparent;
  if (monochrome) {
    // Alpha is forced to opaque, so colours differing only in alpha give equal looks.
    look.zero = fontColour | 0xFF000000u;
    look.one = transparent ? qRgba(0, 0, 0, 0) : brushColour | 0xFF000000u;
  }
  return look;
}

QImage convertPicture(const QImage& source, const PictureLook& look) {
  if (look.monochrome) {
    // Pixels become indices into a colour table, so replacing its two entries recolours the
    // picture without touching pixels.
    QImage image = source.convertToFormat(QImage::Format_Indexed8);
    image.setColorCount(2);
    image.setColor(0, look.zero);
    image.setColor(1, look.one);
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  QImage image = source.convertToFormat(look.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (look.transparent && !image.isNull()) {
    // Read before the loop, which clears this very pixel. Alpha is ignored in the comparison.
    const QRgb key = image.pixel(0, image.height() - 1) | 0xFF000000u;
    for (int row = 0; row < image.height(); ++row) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
      for (int col = 0; col < image.width(); ++col) {
        if ((line[col] | 0xFF000000u) == key) line[col] = 0;
      }
    }
  }
  return image;
}

}  // namespace cellprint
