#pragma once

#include "surface/canvas.h"
#include "surface/canvas_settings.h"

namespace cellprint {

// The part of every canvas that only keeps settings: font, pen and brush as
// they were last set, starting from those of a fresh canvas. Measuring and
// drawing are left to the canvases that do them.
class SettingsCanvas : public Canvas {
 public:
  int fontSize() const override { return settings_.fontSize; }
  void setFontSize(int points) override { settings_.fontSize = points; }
  QString fontName() const override { return settings_.fontName; }
  // Every cell's end sets the name it already has: no copy then.
  void setFontName(const QString& name) override {
    if (!settings_.fontName.isSharedWith(name)) settings_.fontName = name;
  }
  Colour fontColour() const override { return settings_.fontColour; }
  void setFontColour(Colour c) override { settings_.fontColour = c; }
  FontStyleSet fontStyle() const override { return settings_.fontStyle; }
  void setFontStyle(FontStyleSet style) override { settings_.fontStyle = style; }
  int penWidth() const override { return settings_.penWidth; }
  void setPenWidth(int width) override { settings_.penWidth = width; }
  Colour penColour() const override { return settings_.penColour; }
  void setPenColour(Colour c) override { settings_.penColour = c; }
  Colour brushColour() const override { return settings_.brushColour; }
  void setBrushColour(Colour c) override { settings_.brushColour = c; }

  // Back to the settings of a fresh canvas.
  void restoreDefaults() { settings_ = CanvasSettings{}; }

 private:
  CanvasSettings settings_;
};

}  // namespace cellprint
