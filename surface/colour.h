#pragma once

#include <cstdint>

namespace cellprint {

// A 24-bit colour as scripts give it: red in the low byte, green in the middle
// byte, blue in the high byte.
using Colour = std::uint32_t;

constexpr int redOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Font styles; a cell's style word selects a whole set of them.
enum FontStyleFlag : unsigned {
  kStyleBold = 1,
  kStyleItalic = 2,
  kStyleUnderline = 4,
  kStyleStrikeOut = 8,
};
using FontStyleSet = unsigned;

}  // namespace cellprint
