/*
 * Answers text measurements from a cache kept per font, asking the canvas only for what is not
 * there yet. useFont selects the font's entry and sets the canvas to match it; the other methods
 * read and fill that entry through font_ without a null check. A full map is emptied whole before
 * the next insert.
 */
#include "passes/cell_text_measure.h"

#include <climits>
#include <cstdint>

#include "engine/word_wrap.h"

namespace cellprint {

void CellTextMeasure::useFont(const QString& name, int size, FontStyleSet style) {
  if (font_ && font_->size == size && font_->style == style &&
      (font_->name.isSharedWith(name) || font_->name == name)) {
    return;
  }
  // The separators keep size 1, style 12 apart from size 11, style 2.
  const QString key = QStringLiteral("%1\x1f%2\x1f%3").arg(name).arg(size).arg(style);
  auto found = fonts_.find(key);
  if (found == fonts_.end()) {
    // This also frees the entry font_ points at, so font_ must be set again before any measuring.
    if (fonts_.size() >= kMaxFonts) fonts_.clear();
    Font font;
    font.name = name;
    font.size = size;
    font.style = style;
    // -1 means not measured yet, since 0 can be a real width.
    font.advances.fill(-1);
    found = fonts_.insert(key, font);
  }
  font_ = &*found;
  canvas_.setFontName(name);
  canvas_.setFontSize(size);
  canvas_.setFontStyle(style);
}

int CellTextMeasure::textWidth(const QString& text) {
  if (text.size() == 1 && text[0].unicode() < kQuickLetters) return advance(text[0]);
  auto found = font_->widths.constFind(text);
  if (found != font_->widths.cend()) return *found;
  if (font_->widths.size() >= kMaxKept) font_->widths.clear();
  const int width = canvas_.textWidth(text);
  font_->widths.insert(text, width);
  return width;
}

int CellTextMeasure::textHeight(const QString& text) {
  if (font_->height < 0) font_->height = canvas_.textHeight(text);
  return font_->height;
}

int CellTextMeasure::widthBound(const QString& text) {
  // 64 bits, so a long text's sum cannot overflow before the clamp below.
  std::int64_t sum = 0;
  for (QChar c : text) {
    if (!lettersAddUp(c)) return INT_MAX;
    sum += advance(c);
  }
  const std::int64_t bound = surelyNotWider(sum, text.size());
  return bound > INT_MAX ? INT_MAX : static_cast<int>(bound);
}

WrappedText CellTextMeasure::wrapped(const QString& text, int width) {
  const std::pair<int, QString> key{width, text};
  auto found = font_->wraps.constFind(key);
  if (found != font_->wraps.cend()) return *found;
  if (font_->wraps.size() >= kMaxKept) font_->wraps.clear();
  const WrappedText result = wrapText(*this, text, width);
  font_->wraps.insert(key, result);
  return result;
}

int CellTextMeasure::advance(QChar c) {
  // The index is unchecked: c must be below kQuickLetters.
  int& width = font_->advances[c.unicode()];
  if (width < 0) width = canvas_.textWidth(QString(c));
  return width;
}

}  // namespace cellprint
