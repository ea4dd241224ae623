#pragma once

#include <QString>
#include <string>
#include <vector>

#include "surface/canvas.h"
#include "surface/canvas_settings.h"

namespace cellprint::test_support {

// A bitmap that is only a size: what the canvas and the engine see of a picture.
class FakeBitmap final : public Bitmap {
 public:
  FakeBitmap(int width, int height, bool transparent) : width_(width), height_(height), transparent_(transparent) {}
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool transparent() const override { return transparent_; }

 private:
  int width_;
  int height_;
  bool transparent_;
};

// A canvas log without its settings calls.
std::vector<std::string> drawingCalls(const std::vector<std::string>& log);

// A canvas that draws nothing and writes down every call instead, one line of
// text each, so a test can compare what a cell output did. Text metrics are
// fixed: every character is 10 pixels wide and every text 13 pixels high.
//
// Log lines:
//   fontSize 10 | fontName Arial | fontColour 0000FF | fontStyle bold+italic (or "-")
//   penWidth 1 | penColour 000000 | brushColour FFFFFF
//   rectangle L,T,R,B
//   textOut X,Y "text"
//   textRect L,T,R,B at X,Y "text"
//   draw X,Y WxH [transparent]
//   stretchDraw L,T,R,B WxH [transparent]
// and whatever a test adds with note().
class RecordingCanvas final : public Canvas {
 public:
  static constexpr int kCharWidth = 10;
  static constexpr int kTextHeight = 13;

  // A drawing call together with the settings in force when it was made.
  struct Drawn {
    std::string call;
    CanvasSettings settings;
  };

  CanvasSettings settings;  // tests may set the starting values directly
  std::vector<std::string> log;
  std::vector<Drawn> drawn;

  void note(const std::string& line) { log.push_back(line); }

  // A scratch canvas shows nothing; the engine then draws nothing on it.
  bool painting = true;
  bool paints() const override { return painting; }

  // The log without the settings calls.
  std::vector<std::string> drawingLog() const { return drawingCalls(log); }

  int textWidth(const QString& text) override { return kCharWidth * static_cast<int>(text.size()); }
  int textHeight(const QString&) override { return kTextHeight; }

  int fontSize() const override { return settings.fontSize; }
  void setFontSize(int points) override;
  QString fontName() const override { return settings.fontName; }
  void setFontName(const QString& name) override;
  Colour fontColour() const override { return settings.fontColour; }
  void setFontColour(Colour c) override;
  FontStyleSet fontStyle() const override { return settings.fontStyle; }
  void setFontStyle(FontStyleSet style) override;
  int penWidth() const override { return settings.penWidth; }
  void setPenWidth(int width) override;
  Colour penColour() const override { return settings.penColour; }
  void setPenColour(Colour c) override;
  Colour brushColour() const override { return settings.brushColour; }
  void setBrushColour(Colour c) override;

  void rectangle(const Rect& r) override;
  void textOut(int x, int y, const QString& text) override;
  void textRect(const Rect& clip, int x, int y, const QString& text) override;
  void draw(int x, int y, const Bitmap& bitmap) override;
  void stretchDraw(const Rect& r, const Bitmap& bitmap) override;

 private:
  void recordDrawing(std::string call);
};

// Six hexadecimal digits, high byte first, as colours are written in scripts' tables.
std::string colourText(Colour c);
// "bold+italic", or "-" for the empty set.
std::string styleText(FontStyleSet style);
std::string rectText(const Rect& r);

}  // namespace cellprint::test_support
