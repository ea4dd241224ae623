#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace cellprint {

// The word among the candidates that the given word most likely misspells:
// one equal to it but for letter case, else the closest within two edits (a
// letter added, left out, changed, or two neighbours swapped), the earlier
// candidate on a tie. Nothing when no candidate is that close, or when the
// word is the candidate itself.
std::optional<std::string_view> nearWord(std::string_view word, std::span<const std::string_view> candidates);

// The distance nearWord goes by: the fewest edits of those kinds that turn
// one word into the other, counted up to limit + 1.
int editDistance(std::string_view a, std::string_view b, int limit);

}  // namespace cellprint
