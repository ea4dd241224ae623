#pragma once

namespace cellprint {

// A rectangle in device pixels; the right column and the bottom row lie outside it.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace cellprint
