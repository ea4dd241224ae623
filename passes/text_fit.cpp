/*
 * Decides whether a framed text is cut by the inside of its cell, and how. Unframed and empty
 * texts are never reported; wrapping cells go through wrappedCut, the others are placed as one
 * line by the alignment mode. Both ways start from the cheap widthBound and measure the text
 * exactly just where the bound does not settle the question. Positions are worked out in 64 bits.
 */
#include "passes/text_fit.h"

#include <algorithm>
#include <cstdint>

#include "engine/text_inset.h"
#include "engine/vocabulary.h"
#include "engine/word_wrap.h"
#include "engine/wrapping_math.h"

namespace cellprint {
namespace {

// The inside of a cell, where its framed text is clipped, relative to the
// cell's top-left corner: as the print computes it.
struct Inside {
  std::int64_t left, top, right, bottom;
  std::int64_t width() const { return right - left; }
  std::int64_t height() const { return bottom - top; }
};

// With an inset of 2, a cell 100 wide has its inside from 3 to 98, which is 95 pixels.
Inside insideOf(const InterpreterState& s) {
  const std::int64_t inset = textInset(s.PenWidth);
  return Inside{inset + 1, inset + 1, std::int64_t{s.CellWidth} - inset, std::int64_t{s.CellHeight} - inset};
}

std::optional<TextCut> wrappedCut(const InterpreterState& s, FitMeasure& measure, const QString& text) {
  const Inside inside = insideOf(s);
  const std::int64_t inset = textInset(s.PenWidth);
  // This equals the inside's width less the width of one "A". A text whose bound lies between the
  // two widths is therefore wrapped, though it might have fitted on one line.
  const std::int64_t wrapWidth = std::int64_t{s.CellWidth} - 2 * inset - 1 - measure.textWidth(QStringLiteral("A"));
  const int lineHeight = measure.textHeight(text);
  const int widthBound = measure.widthBound(text);
  int lines = 1;
  std::int64_t widest = widthBound;
  if (widthBound > wrapWidth) {
    const WrappedText wrapped = measure.wrapped(text, wrap32(wrapWidth));
    lines = wrapped.lines;
    widest = wrapped.widest;
  } else if (widthBound > inside.width()) {
    widest = measure.textWidth(text);
  }
  if (widest > inside.width()) {
    return TextCut{TextCut::Kind::WordTooWide, static_cast<int>(widest), static_cast<int>(inside.width()), lines};
  }
  const std::int64_t height = std::int64_t{lineHeight} * lines;
  if (height > inside.height()) {
    // The product of height and lines may exceed an int, so it is compared in 64 bits and capped
    // for the report.
    return TextCut{TextCut::Kind::TooManyLines, static_cast<int>(std::min<std::int64_t>(height, INT32_MAX)),
                   static_cast<int>(inside.height()), lines};
  }
  return std::nullopt;
}

}  // namespace

WrappedText wrapText(TextMeasure& measure, const QString& text, int width) {
  const std::vector<QString> lines = wrapTextToWidth(measure, text, width);
  WrappedText wrapped{static_cast<int>(lines.size()), 0};
  for (const QString& line : lines) wrapped.widest = std::max(wrapped.widest, measure.textWidth(line));
  return wrapped;
}

std::optional<TextCut> framedTextCut(const InterpreterState& s, FitMeasure& measure, const QString& text) {
  if (s.AlignMode == kAlignNoFrameText || text.isEmpty()) return std::nullopt;
  if (s.AlignMode == kAlignWrap) return wrappedCut(s, measure, text);
  const int widthBound = measure.widthBound(text);
  const Inside inside = insideOf(s);
  const std::int64_t inset = textInset(s.PenWidth);
  const std::int64_t innerWidth = std::int64_t{s.CellWidth} - 1 - 2 * inset;
  const std::int64_t innerHeight = std::int64_t{s.CellHeight} - 1 - 2 * inset;
  const int height = measure.textHeight(text);
  // A text no wider than the bound fits across without being measured: at
  // the inside's corner when the bound fits the inside, and placed to the
  // right or centred (measured from the cell's corner, so a little further
  // left) with a margin of the pen's inset and the halvings' rounding.
  const bool alignsAcross = s.AlignMode == kAlignRight || s.AlignMode == kAlignHCenter || s.AlignMode == kAlignCenter;
  const std::int64_t margin = alignsAcross ? 2 * inset + 4 : 0;
  const bool surelyFitsAcross = widthBound + margin <= inside.width();
  const std::int64_t width = surelyFitsAcross ? 0 : measure.textWidth(text);
  std::int64_t left = inside.left, top = inside.top;
  // Positions count from the cell's corner, not the inside's. With an inset of 2 and a cell 100
  // wide, innerWidth is 95 and left must be at least 3, so a right-aligned text may be 92 wide and
  // a centred one 89 (47 - 44 = 3). The margin of 8 asks for a bound of at most 87, within both.
  switch (s.AlignMode) {
    case kAlignRight: left = innerWidth - width; break;
    case kAlignHCenter: left = innerWidth / 2 - width / 2; break;
    case kAlignBottom: top = innerHeight - height; break;
    case kAlignVCenter: top = innerHeight / 2 - height / 2; break;
    case kAlignCenter:
      left = innerWidth / 2 - width / 2;
      top = innerHeight / 2 - height / 2;
      break;
    default: break;
  }
  if (!surelyFitsAcross && (left < inside.left || left + width > inside.right)) {
    return TextCut{TextCut::Kind::TooWide, static_cast<int>(width), static_cast<int>(inside.width())};
  }
  if (top < inside.top || top + height > inside.bottom) {
    return TextCut{TextCut::Kind::TooHigh, height, static_cast<int>(inside.height())};
  }
  return std::nullopt;
}

}  // namespace cellprint
