#pragma once

#include <cstdint>

namespace cellprint {

// Positions and sizes are 32-bit device pixels. Sums that leave that range
// wrap as two's complement integers do, instead of overflowing.
constexpr std::int32_t wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) { return wrap32(static_cast<std::int64_t>(a) + b); }

}  // namespace cellprint
