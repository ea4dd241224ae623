#pragma once

#include <QString>
#include <vector>

#include "surface/text_measure.h"

namespace cellprint {

// Splits a text at blanks into lines that fit the width as the measure sees
// them. Greedy: a line is cut at the last break point (a non-blank followed by
// a blank) of the first prefix that is too wide. A word is never split, so a
// word wider than the width stands on a line of its own. Always at least one line.
std::vector<QString> wrapTextToWidth(TextMeasure& measure, const QString& text, int width);

}  // namespace cellprint
