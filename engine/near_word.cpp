/*
 * Picks the candidate a mistyped word was probably meant to be, in passes from strict to loose: an
 * exact match anywhere ends the search with nothing, then a case-blind match wins, then the
 * smallest edit distance.
 */
#include "engine/near_word.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace cellprint {
namespace {

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// A misspelling within two edits of a short word is as likely another word;
// words of fewer letters are only matched case-blind.
constexpr std::size_t kShortestToEdit = 4;
constexpr int kMaxEdits = 2;

}  // namespace

int editDistance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  // One edit changes the length by at most one, so a wider gap already exceeds the limit.
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the optimal-string-alignment table; keywords are short.
  std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
  for (int j = 0; j <= m; ++j) previous[j] = j;
  for (int i = 1; i <= n; ++i) {
    current[0] = i;
    int rowBest = current[0];
    for (int j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      // A swap builds on the row two back: "Clel" is 1 from "Cell", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) best = std::min(best, before[j - 2] + 1);
      current[j] = best;
      rowBest = std::min(rowBest, best);
    }
    // Later rows cannot come back under the limit, even by a swap: the row before has a minimum of
    // at least limit, and a swap adds one.
    if (rowBest > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[m], limit + 1);
}

std::optional<std::string_view> nearWord(std::string_view word, std::span<const std::string_view> candidates) {
  for (std::string_view candidate : candidates) {
    if (candidate == word) return std::nullopt;
  }
  for (std::string_view candidate : candidates) {
    if (equalIgnoringCase(candidate, word)) return candidate;
  }
  if (word.size() < kShortestToEdit) return std::nullopt;
  std::optional<std::string_view> nearest;
  // Starts at the value editDistance gives for "too far", so the strict comparison below rejects
  // such candidates.
  int nearestDistance = kMaxEdits + 1;
  for (std::string_view candidate : candidates) {
    const int distance = editDistance(word, candidate, kMaxEdits);
    if (distance < nearestDistance) {
      nearest = candidate;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace cellprint
