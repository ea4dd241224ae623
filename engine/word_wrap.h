#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "surface/text_measure.h"

namespace cellprint {

// Splits a text at blanks into lines that fit the width as the measure sees
// them. Greedy: a line is cut at the last break point (a non-blank followed by
// a blank) of the first prefix that is too wide. A word is never split, so a
// word wider than the width stands on a line of its own. Always at least one
// line, and no more than maxLines: the rest of a text that cannot show is
// not cut into lines at all.
std::vector<QString> wrapTextToWidth(TextMeasure& measure, const QString& text, int width,
                                     std::int64_t maxLines = INT64_MAX);

// Letters of the alphabets shaped one by one (Latin, Greek, Cyrillic,
// Armenian), from the blank on: their text is about as wide as their own
// widths added up. Other scripts join or reorder their letters.
constexpr bool lettersAddUp(QChar c) { return c.unicode() >= 32 && c.unicode() < 0x0590; }

// A width no text of such letters exceeds when their own widths add up to
// sum: room for kerning (a sixteenth) and a pixel a letter for rounding.
constexpr std::int64_t surelyNotWider(std::int64_t sum, qsizetype letters) { return sum + sum / 16 + letters; }

}  // namespace cellprint
