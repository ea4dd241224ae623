#pragma once

#include <cstdint>
#include <optional>

namespace cellprint {

// Millimetres to device pixels: millimetres / 25.4 held as a 32-bit float,
// times the pixels per inch, truncated toward zero. The float step is part of
// the result (1 mm at 127 dpi gives 4). Returns nothing when the result does
// not fit a signed 32-bit integer.
std::optional<std::int32_t> mmToDevice(std::int32_t millimetres, std::int32_t pixelsPerInch);

}  // namespace cellprint
