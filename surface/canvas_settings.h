#pragma once

#include <QString>

#include "surface/canvas.h"

namespace cellprint {

// The font, pen and brush a canvas holds. The defaults are those of a fresh
// canvas: "Arial" at 8 points, black, no style; pen 1 pixel, black; brush white.
struct CanvasSettings {
  int fontSize = 8;
  QString fontName = QStringLiteral("Arial");
  Colour fontColour = 0x000000;
  FontStyleSet fontStyle = 0;
  int penWidth = 1;
  Colour penColour = 0x000000;
  Colour brushColour = 0xFFFFFF;

  bool operator==(const CanvasSettings&) const = default;

  static CanvasSettings of(const Canvas& canvas) {
    return CanvasSettings{canvas.fontSize(), canvas.fontName(),  canvas.fontColour(), canvas.fontStyle(),
                          canvas.penWidth(), canvas.penColour(), canvas.brushColour()};
  }
  void applyTo(Canvas& canvas) const {
    canvas.setFontSize(fontSize);
    canvas.setFontName(fontName);
    canvas.setFontColour(fontColour);
    canvas.setFontStyle(fontStyle);
    canvas.setPenWidth(penWidth);
    canvas.setPenColour(penColour);
    canvas.setBrushColour(brushColour);
  }
};

}  // namespace cellprint
