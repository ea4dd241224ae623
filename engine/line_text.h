#pragma once

#include <string_view>

namespace cellprint {

// Script lines are bytes; these helpers decide on the bytes before any decoding.

constexpr bool isTrimmable(char c) { return static_cast<unsigned char>(c) <= 32; }

// The line with all leading and trailing characters of codes 0 to 32 removed.
constexpr std::string_view trimLine(std::string_view line) {
  // Most lines have nothing to trim: one look at each end tells.
  if (line.empty() || (!isTrimmable(line.front()) && !isTrimmable(line.back()))) return line;
  std::size_t b = 0, e = line.size();
  while (b < e && isTrimmable(line[b])) ++b;
  while (e > b && isTrimmable(line[e - 1])) --e;
  return line.substr(b, e - b);
}

// A whole-line command: the trimmed line equals the keyword.
constexpr bool isWholeLineCommand(std::string_view line, std::string_view keyword) { return trimLine(line) == keyword; }

// The value of a prefix command: everything after the keyword and the one
// separator character that follows it (positions L + 2 onward, counting from 1).
constexpr std::string_view commandValue(std::string_view line, std::size_t keywordLength) {
  return line.size() > keywordLength + 1 ? line.substr(keywordLength + 1) : std::string_view{};
}

}  // namespace cellprint
