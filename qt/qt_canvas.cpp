#include "qt/qt_canvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "qt/long_text.h"
#include "qt/memory_check.h"
#include "qt/qt_bitmap.h"

namespace cellprint {
namespace {

// Coordinates beyond this lie far off any page; keeping them there leaves Qt
// room for its own arithmetic.
constexpr std::int64_t kCoordinateLimit = 1 << 24;
constexpr int kMaxFontPixels = 8000;
constexpr int kMaxPenWidth = 100000;

int clampCoordinate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}

QColor qtColour(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// A rectangle given with its right column and bottom row outside, as Qt's
// inclusive-exclusive QRect; an empty one when it holds no pixel.
QRect pixelRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  const int l = clampCoordinate(left), t = clampCoordinate(top);
  const int r = clampCoordinate(right), b = clampCoordinate(bottom);
  if (r <= l || b <= t) return {};
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

}  // namespace

// Nothing for an empty rectangle: Qt would still write one of no size into a
// PDF, which renderers show as a speck at the page's corner.
void QtCanvas::fill(const QRect& area, const QColor& colour) {
  if (!area.isEmpty()) painter_->fillRect(area, colour);
}

void QtCanvas::attach(QPainter* painter) {
  frames_.clear();
  pictures_.clear();
  painter_ = painter;
  painterHasFont_ = false;
  if (painter_) {
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
  }
}

const QFont& QtCanvas::qtFont() {
  FontCache& c = fontCache_;
  if (c.metrics && c.name == fontName() && c.size == fontSize() && c.style == fontStyle() && c.dpi == dpiY_) {
    return c.font;
  }
  c.name = fontName();
  c.size = fontSize();
  c.style = fontStyle();
  c.dpi = dpiY_;
  c.font = QFont(c.name);
  // Points to pixels at this canvas's resolution; a size of 0 or below still
  // gives the smallest drawable font, a huge one the largest we allow.
  const std::int64_t points = std::llabs(static_cast<std::int64_t>(c.size));
  const std::int64_t pixels = (points * dpiY_ + 36) / 72;
  c.font.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(pixels, 1, kMaxFontPixels)));
  c.font.setBold(c.style & kStyleBold);
  c.font.setItalic(c.style & kStyleItalic);
  c.font.setUnderline(c.style & kStyleUnderline);
  c.font.setStrikeOut(c.style & kStyleStrikeOut);
  c.metrics.emplace(c.font);
  painterHasFont_ = false;
  return c.font;
}

const QFontMetrics& QtCanvas::metrics() {
  qtFont();
  return *fontCache_.metrics;
}

int QtCanvas::textWidth(const QString& text) {
  if (text.size() > kLongTextLength) return longTextWidth(QFontMetricsF(qtFont()), text);
  return metrics().horizontalAdvance(text);
}

int QtCanvas::textHeight(const QString& text) {
  (void)text;  // every text of a font has the font's height
  return metrics().ascent() + metrics().descent();
}

// The outline is the pen's width wide, centred on the one-pixel outline that
// covers columns left to right - 1 and rows top to bottom - 1; the inside is
// filled with the brush. Drawn as fills, so every device gets the same pixels,
// or, for a 1-pixel pen on a canvas that asks for them, as hairlines through
// the middle of those pixels.
void QtCanvas::rectangle(const Rect& r) {
  if (!painter_) return;
  std::int64_t left = std::min(r.left, r.right), right = std::max(r.left, r.right);
  std::int64_t top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
  const std::int64_t pen = std::clamp(penWidth(), 1, kMaxPenWidth);
  const QColor penColour = qtColour(this->penColour());
  // A frame less than two pixels across is all outline: it is filled below.
  if (hairlineFrames_ && pen == 1 && right - left >= 2 && bottom - top >= 2) {
    // The inside first: a renderer's edge of the fill must not reach over the outline.
    const QRect inside = pixelRect(left + 1, top + 1, right - 1, bottom - 1);
    fill(inside, qtColour(brushColour()));
    covers(inside);
    // Width 0: one device pixel wide on every renderer. Text sets its own pen.
    painter_->setPen(QPen(penColour, 0));
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(pixelRect(left, top, right, bottom)).adjusted(0.5, 0.5, -0.5, -0.5));
    side(pixelRect(left, top, right, top + 1), false, penColour);
    side(pixelRect(left, bottom - 1, right, bottom), false, penColour);
    side(pixelRect(left, top, left + 1, bottom), true, penColour);
    side(pixelRect(right - 1, top, right, bottom), true, penColour);
    return;
  }
  const std::int64_t before = (pen - 1) / 2;  // pen pixels outside the one-pixel outline
  const std::int64_t outerLeft = left - before, outerTop = top - before;
  const std::int64_t outerRight = right - 1 - before + pen, outerBottom = bottom - 1 - before + pen;
  const QRect sides[] = {pixelRect(outerLeft, outerTop, outerRight, outerTop + pen),
                         pixelRect(outerLeft, outerBottom - pen, outerRight, outerBottom),
                         pixelRect(outerLeft, outerTop, outerLeft + pen, outerBottom),
                         pixelRect(outerRight - pen, outerTop, outerRight, outerBottom)};
  for (const QRect& band : sides) fill(band, penColour);
  const QRect inside = pixelRect(outerLeft + pen, outerTop + pen, outerRight - pen, outerBottom - pen);
  fill(inside, qtColour(brushColour()));
  // A frame that is all outline (a cell of no height or no width, or a pen
  // wider than the cell) is one line, or a dot: it hides what was drawn
  // under it, and is drawn again along its longer extent like any side, so
  // that a fill next to it cannot hide it on a coarser rendering.
  if (inside.isEmpty()) {
    const QRect outline = sides[0] | sides[1] | sides[2] | sides[3];
    covers(outline);
    side(outline, outline.height() > outline.width(), penColour);
    return;
  }
  side(sides[0], false, penColour);
  side(sides[1], false, penColour);
  side(sides[2], true, penColour);
  side(sides[3], true, penColour);
  covers(inside);
}

void QtCanvas::finishPage() {
  if (hairlineFrames_ && painter_) frames_.redraw(*painter_);
  frames_.clear();
}

void QtCanvas::drawGlyphs(int x, int y, const QString& text, const QRect& shown) {
  const QFont& font = qtFont();
  if (!painterHasFont_) {
    painter_->setFont(font);
    painterHasFont_ = true;
  }
  painter_->setPen(qtColour(fontColour()));
  const int baseline = clampCoordinate(std::int64_t{y} + metrics().ascent());
  if (text.size() <= kLongTextLength) {
    painter_->drawText(QPoint(clampCoordinate(x), baseline), text);
    return;
  }
  // A long line: only the pieces that can reach the part of the page where
  // they would show, with a glyph's overhang to spare each way.
  const int spare = font.pixelSize();
  const std::int64_t top = std::int64_t{y} - spare, bottom = std::int64_t{y} + textHeight(text) + spare;
  if (bottom < shown.top() || top > shown.bottom()) return;
  const QFontMetricsF exact(font);
  for (const TextPiece& piece : visiblePieces(exact, x, text, shown.left() - spare, shown.right() + spare)) {
    painter_->drawText(QPointF(piece.x, baseline), piece.text);
  }
}

QRect QtCanvas::pageArea() const {
  const QPaintDevice* device = painter_->device();
  const QRect pixels(0, 0, device->width(), device->height());
  bool invertible = false;
  const QTransform toCanvas = painter_->combinedTransform().inverted(&invertible);
  return invertible ? toCanvas.mapRect(pixels) : pixels;
}

void QtCanvas::textOut(int x, int y, const QString& text) {
  if (!painter_) return;
  // The background of a long line is measured only as far as the page goes.
  const std::int64_t width = text.size() > kLongTextLength ? longTextWidth(QFontMetricsF(qtFont()), text,
                                                                           std::int64_t{pageArea().right()} - x + 1)
                                                           : textWidth(text);
  const QRect box = pixelRect(x, y, std::int64_t{x} + width, std::int64_t{y} + textHeight(text));
  fill(box, qtColour(brushColour()));
  drawGlyphs(x, y, text, pageArea());
  // The glyphs may reach past their box (an italic's overhang, an accent).
  if (hairlineFrames_) {
    covers(box);
    // A long line's glyphs are bounded by its box and a glyph's size each way.
    const int spare = qtFont().pixelSize();
    covers(text.size() > kLongTextLength
               ? box.adjusted(-spare, -spare, spare, spare)
               : metrics()
                     .boundingRect(text)
                     .translated(clampCoordinate(x), clampCoordinate(std::int64_t{y} + metrics().ascent()))
                     .adjusted(-1, -1, 1, 1));
  }
}

void QtCanvas::textRect(const Rect& clip, int x, int y, const QString& text) {
  if (!painter_) return;
  const QRect area = pixelRect(clip.left, clip.top, clip.right, clip.bottom);
  if (area.isEmpty()) return;
  fill(area, qtColour(brushColour()));
  covers(area);
  if (text.isEmpty()) return;
  painter_->setClipRect(area);
  drawGlyphs(x, y, text, area.intersected(pageArea()));
  painter_->setClipping(false);
}

QImage QtCanvas::pictureToDraw(const Bitmap& bitmap) {
  const auto& picture = static_cast<const QtBitmap&>(bitmap);
  return pictures_.toDraw(picture.image(),
                          PictureLook::of(picture.monochrome(), picture.transparent(), qtColour(fontColour()).rgb(),
                                          qtColour(brushColour()).rgb()));
}

void QtCanvas::draw(int x, int y, const Bitmap& bitmap) {
  if (!painter_) return;
  const QImage picture = pictureToDraw(bitmap);
  if (picture.isNull()) requireMemory(std::int64_t{bitmap.width()} * bitmap.height() * 4);
  const QPoint at(clampCoordinate(x), clampCoordinate(y));
  painter_->drawImage(at, picture);
  covers(QRect(at, picture.size()));
}

void QtCanvas::stretchDraw(const Rect& r, const Bitmap& bitmap) {
  if (!painter_) return;
  const QRect target = pixelRect(r.left, r.top, r.right, r.bottom);
  if (target.isEmpty()) return;
  const QImage picture = pictureToDraw(bitmap);
  if (picture.isNull()) requireMemory(std::int64_t{bitmap.width()} * bitmap.height() * 4);
  painter_->drawImage(target, picture);
  covers(target);
}

}  // namespace cellprint
