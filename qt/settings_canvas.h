#pragma once

#include "surface/canvas.h"

namespace cellprint {

// The part of every canvas that only keeps settings: font, pen and brush as
// they were last set. Initial values are those of a fresh printer canvas:
// "Arial" at 8 points, black, no style; pen 1 pixel, black; brush white.
class SettingsCanvas : public Canvas {
 public:
  int fontSize() const override { return fontSize_; }
  void setFontSize(int points) override { fontSize_ = points; }
  QString fontName() const override { return fontName_; }
  void setFontName(const QString& name) override { fontName_ = name; }
  Colour fontColour() const override { return fontColour_; }
  void setFontColour(Colour c) override { fontColour_ = c; }
  FontStyleSet fontStyle() const override { return fontStyle_; }
  void setFontStyle(FontStyleSet style) override { fontStyle_ = style; }
  int penWidth() const override { return penWidth_; }
  void setPenWidth(int width) override { penWidth_ = width; }
  Colour penColour() const override { return penColour_; }
  void setPenColour(Colour c) override { penColour_ = c; }
  Colour brushColour() const override { return brushColour_; }
  void setBrushColour(Colour c) override { brushColour_ = c; }

 private:
  int fontSize_ = 8;
  QString fontName_ = QStringLiteral("Arial");
  Colour fontColour_ = 0x000000;
  FontStyleSet fontStyle_ = 0;
  int penWidth_ = 1;
  Colour penColour_ = 0x000000;
  Colour brushColour_ = 0xFFFFFF;
};

}  // namespace cellprint
