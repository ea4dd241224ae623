#pragma once

namespace cellprint {

// How far text and pictures keep clear of the cell's frame: 1 for a 1-pixel
// pen, otherwise half the pen width, truncated toward zero.
constexpr int textInset(int penWidth) { return penWidth == 1 ? 1 : penWidth / 2; }

}  // namespace cellprint
