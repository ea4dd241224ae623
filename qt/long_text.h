#pragma once

#include <QFontMetricsF>
#include <QString>
#include <cstdint>
#include <vector>

namespace cellprint {

// Lines of text longer than this are measured and drawn in pieces. Qt lays
// out a whole line at once, and a PDF keeps every glyph drawn, clipped or
// not: a line of millions of characters would take gigabytes to show a few
// hundred. No cell on any paper shows a line this long whole.
inline constexpr qsizetype kLongTextLength = 2048;

// A piece of a long line and where it starts: pieces are placed by the
// fractions of pixels their glyphs advance, as Qt places them in a line.
struct TextPiece {
  qreal x = 0;
  QString text;
};

// The width of a long line, as the sum of its pieces' widths; once the sum
// passes `enough`, the pieces after are not measured and the sum so far is
// returned.
int longTextWidth(const QFontMetricsF& metrics, const QString& text, std::int64_t enough = INT32_MAX);

// The pieces of a line that starts at x which reach into the columns from
// left to right (inclusive), each at the place it has in the whole line, in
// the line's order. At most a few characters a column are kept, however
// narrow the glyphs: a line of marks that take no room shows nothing more.
std::vector<TextPiece> visiblePieces(const QFontMetricsF& metrics, int x, const QString& text, int left, int right);

}  // namespace cellprint
