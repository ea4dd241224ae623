/*
 * Converts a length to whole device pixels, giving an empty result when the value does not fit 32
 * bits.
 */
#include "engine/mm_to_device.h"

#include <cmath>
#include <limits>

namespace cellprint {

std::optional<std::int32_t> mmToDevice(std::int32_t millimetres, std::int32_t pixelsPerInch) {
  const float inches = static_cast<float>(static_cast<double>(millimetres) * 0.0393700787401574825);
  const double product = std::trunc(static_cast<double>(pixelsPerInch) * static_cast<double>(inches));
  // Compared while still a double, because casting an out-of-range double to an integer is
  // undefined.
  if (product < std::numeric_limits<std::int32_t>::min() ||
      product > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(product);
}

}  // namespace cellprint
