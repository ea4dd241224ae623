#pragma once

#include <QImage>

namespace cellprint {

// What the image a picture is drawn as depends on besides the picture: a
// monochrome picture takes the cell's colours, a transparent one loses its
// bottom-left colour. Colours that play no part are zero, so that two looks
// that draw alike compare equal.
struct PictureLook {
  bool monochrome = false;
  bool transparent = false;
  QRgb zero = 0;  // a monochrome picture's colour 0: the font colour
  QRgb one = 0;   // its colour 1: the brush colour, or nothing when transparent

  static PictureLook of(bool monochrome, bool transparent, QRgb fontColour, QRgb brushColour);
  bool operator==(const PictureLook&) const = default;
};

// The image a decoded picture is put on the page as: monochrome pictures in
// the look's two colours, transparent ones without their bottom-left colour.
QImage convertPicture(const QImage& source, const PictureLook& look);

}  // namespace cellprint
