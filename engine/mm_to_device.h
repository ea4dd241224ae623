#pragma once

#include <cstdint>
#include <optional>

namespace cellprint {

// Millimetres to device pixels: millimetres / 25.4 held as a 32-bit float,
// times the pixels per inch, truncated toward zero. The float step is part of
// the result (1 mm at 127 dpi gives 4). Returns nothing when the result does
// not fit a signed 32-bit integer.
inline std::optional<std::int32_t> mmToDevice(std::int32_t millimetres, std::int32_t pixelsPerInch) {
  const float inches = static_cast<float>(static_cast<double>(millimetres) * 0.0393700787401574825);
  const double product = static_cast<double>(pixelsPerInch) * static_cast<double>(inches);
  // Truncated toward zero, the product fits 32 bits exactly when it lies
  // strictly between -2^31 - 1 and 2^31; the conversion then truncates.
  if (!(product > -2147483649.0 && product < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(product);
}

}  // namespace cellprint
