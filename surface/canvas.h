#pragma once

#include <QString>

#include "surface/bitmap.h"
#include "surface/colour.h"
#include "surface/rect.h"
#include "surface/text_measure.h"

namespace cellprint {

// The drawing surface cells are put on. It keeps its own font, pen and brush,
// so they can be read before a job begins and outlive every pass.
// Coordinates are device pixels from the top-left corner of the printable area.
class Canvas : public TextMeasure {
 public:
  virtual int fontSize() const = 0;  // points
  virtual void setFontSize(int points) = 0;
  virtual QString fontName() const = 0;
  virtual void setFontName(const QString& name) = 0;
  virtual Colour fontColour() const = 0;
  virtual void setFontColour(Colour c) = 0;
  virtual FontStyleSet fontStyle() const = 0;
  virtual void setFontStyle(FontStyleSet style) = 0;

  virtual int penWidth() const = 0;  // device pixels
  virtual void setPenWidth(int width) = 0;
  virtual Colour penColour() const = 0;
  virtual void setPenColour(Colour c) = 0;

  virtual Colour brushColour() const = 0;
  virtual void setBrushColour(Colour c) = 0;

  // Whether what is drawn here can be seen. A scratch canvas keeps its
  // settings for the cells laid out on it but shows nothing, so nothing needs
  // to be measured or drawn there.
  virtual bool paints() const { return true; }

  // Outline with the pen, inside filled with the brush.
  virtual void rectangle(const Rect& r) = 0;
  // Text with the top of its character cell at y; the text's extent is
  // filled with the brush first.
  virtual void textOut(int x, int y, const QString& text) = 0;
  // Fills the whole clip rectangle with the brush, then draws the text at x, y
  // clipped to it.
  virtual void textRect(const Rect& clip, int x, int y, const QString& text) = 0;
  // One bitmap pixel per device pixel, top-left at x, y.
  virtual void draw(int x, int y, const Bitmap& bitmap) = 0;
  // Scaled to fill the rectangle exactly.
  virtual void stretchDraw(const Rect& r, const Bitmap& bitmap) = 0;
};

}  // namespace cellprint
