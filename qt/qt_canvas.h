#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <optional>

#include "qt/frame_redraw.h"
#include "qt/picture_cache.h"
#include "surface/settings_canvas.h"

namespace cellprint {

// The canvas on QPainter. It keeps its settings whether or not a job is
// running; it draws only while a painter is attached (between the beginning
// and the end of a job or page image) and measures text at its own
// resolution at any time. Unattached, it is the scratch surface: settings and
// measuring, nothing drawn.
class QtCanvas : public SettingsCanvas {
 public:
  explicit QtCanvas(int dotsPerInchY = 96) : dpiY_(dotsPerInchY) {}

  void setResolution(int dotsPerInchY) { dpiY_ = dotsPerInchY; }
  // Frames for a PDF: those of a 1-pixel pen drawn as hairlines (a stroke of
  // width 0 through the middle of their pixels) instead of filled strips, and
  // every frame drawn again at the end of its page wherever nothing painted
  // after it covers it (see FrameRedraw). A viewer then shows them at every
  // zoom and a renderer at any resolution, while the PDF rendered at its own
  // resolution gives the same pixels.
  void setHairlineFrames(bool hairlines) { hairlineFrames_ = hairlines; }
  // The page is done: frames are drawn again as said above.
  void finishPage();
  // Draw through this painter from now on; nullptr stops drawing. The
  // pictures drawn through the painter before are forgotten: each document
  // holds its own.
  void attach(QPainter* painter);
  bool attached() const { return painter_ != nullptr; }
  bool paints() const override { return attached(); }

  int textWidth(const QString& text) override;
  int textHeight(const QString& text) override;
  void rectangle(const Rect& r) override;
  void textOut(int x, int y, const QString& text) override;
  void textRect(const Rect& clip, int x, int y, const QString& text) override;
  void draw(int x, int y, const Bitmap& bitmap) override;
  void stretchDraw(const Rect& r, const Bitmap& bitmap) override;

  // The font Qt draws with: the script's size turned into pixels at this
  // canvas's resolution, kept within what the font engine can draw.
  const QFont& qtFont();

 private:
  // The bitmap as it is put on the page: monochrome pictures in the font and
  // brush colours, transparent ones without their bottom-left colour. The same
  // picture drawn alike is the same image, which a PDF then holds once.
  QImage pictureToDraw(const Bitmap& bitmap);
  // The text's glyphs at x, y; of a long line only what can reach `shown`.
  void drawGlyphs(int x, int y, const QString& text, const QRect& shown);
  // The page's pixels in the canvas's coordinates.
  QRect pageArea() const;
  void fill(const QRect& area, const QColor& colour);
  // Paints that may cover frames drawn before them, for the frames' redraw.
  void covers(const QRect& area) {
    if (hairlineFrames_) frames_.addCover(area);
  }
  void side(const QRect& band, bool vertical, const QColor& colour) {
    if (hairlineFrames_) frames_.addSide(band, vertical, colour);
  }

  // The Qt font and its metrics, made anew only when the settings change:
  // a report measures and draws many cells with the same font.
  struct FontCache {
    QString name;
    int size = 0;
    FontStyleSet style = 0;
    int dpi = 0;
    QFont font;
    std::optional<QFontMetrics> metrics;
  };
  const QFontMetrics& metrics();

  int dpiY_;
  bool hairlineFrames_ = false;
  FrameRedraw frames_;
  QPainter* painter_ = nullptr;
  FontCache fontCache_;
  bool painterHasFont_ = false;
  PictureCache pictures_;
};

// The scratch surface at screen resolution, for the pages a single-page print
// or a preview does not show: cells are laid out and measured there, and
// nothing is painted.
class ScratchCanvas : public QtCanvas {
 public:
  explicit ScratchCanvas(int screenDpi = 96) : QtCanvas(screenDpi) {}
};

}  // namespace cellprint
