#include "qt/long_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cellprint {
namespace {

// Pieces end at a blank after this many characters where one comes soon, so
// that Qt shapes each word whole, as it would in the whole line.
constexpr qsizetype kPieceLength = 512;
constexpr qsizetype kMostPieceLength = 1024;
// Characters kept for each column the pieces may reach.
constexpr std::int64_t kCharactersPerColumn = 4;

// Where the piece that begins at `start` ends: at a blank, else where no
// character is split from the marks or surrogate that belong to it.
qsizetype pieceEnd(const QString& text, qsizetype start) {
  const qsizetype size = text.size();
  if (size - start <= kMostPieceLength) return size;
  qsizetype end = start + kPieceLength;
  const qsizetype blank = text.indexOf(QLatin1Char(' '), end);
  if (blank >= 0 && blank < start + kMostPieceLength) return blank + 1;
  while (end < size && end < start + kMostPieceLength && (text[end].isLowSurrogate() || text[end].isMark())) ++end;
  return end;
}

// How far the piece text[start, end) advances the line: measured with the
// character after it and less that character's own width, so that the
// kerning between the two (a blank and an "A") is counted as in the whole line.
qreal pieceAdvance(const QFontMetricsF& metrics, const QString& text, qsizetype start, qsizetype end) {
  if (end >= text.size()) return metrics.horizontalAdvance(text.mid(start, end - start));
  const qsizetype next = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
  return metrics.horizontalAdvance(text.mid(start, end - start + next)) -
         metrics.horizontalAdvance(text.mid(end, next));
}

}  // namespace

int longTextWidth(const QFontMetricsF& metrics, const QString& text, std::int64_t enough) {
  double width = 0;
  for (qsizetype start = 0; start < text.size() && width <= static_cast<double>(enough);) {
    const qsizetype end = pieceEnd(text, start);
    width += pieceAdvance(metrics, text, start, end);
    start = end;
  }
  return static_cast<int>(std::clamp<double>(std::round(width), INT32_MIN, INT32_MAX));
}

std::vector<TextPiece> visiblePieces(const QFontMetricsF& metrics, int x, const QString& text, int left, int right) {
  std::vector<TextPiece> pieces;
  if (right < left) return pieces;
  std::int64_t budget = (std::int64_t{right} - left + 1) * kCharactersPerColumn + kLongTextLength;
  double at = x;
  for (qsizetype start = 0; start < text.size() && at <= right && budget > 0;) {
    const qsizetype end = pieceEnd(text, start);
    QString piece = text.mid(start, end - start);
    const qreal width = pieceAdvance(metrics, text, start, end);
    if (at + width >= left) {
      budget -= piece.size();
      pieces.push_back({at, std::move(piece)});
    }
    at += width;
    start = end;
  }
  return pieces;
}

}  // namespace cellprint
