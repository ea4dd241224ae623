#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/interpreter_state.h"
#include "surface/colour.h"

namespace cellprint {

// The script's value vocabularies, matched on the whole value, exactly and
// case-sensitively. A word outside a vocabulary gives nothing.

std::optional<Colour> colourByName(std::string_view word);

// Style code 1 to 16 of a "FontStyle" word.
std::optional<int> fontStyleCode(std::string_view word);
// The set of styles a style code stands for; code 0 is the empty set.
FontStyleSet fontStyleSet(int code);

// Alignment mode 1 to 9 of an "Align" word (0 means no "Align" line).
std::optional<int> alignMode(std::string_view word);

// The words of each vocabulary, in the order they are looked up.
std::vector<std::string_view> colourNames();
std::vector<std::string_view> fontStyleWords();
std::vector<std::string_view> alignWords();

}  // namespace cellprint
