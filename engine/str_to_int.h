#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cellprint {

// The script's integer conversion: leading blanks skipped, then an optional
// sign and decimal digits that fit 32 bits, or, without a sign, hexadecimal
// digits after "$", "x", "X", "0x" or "0X". Nothing may follow the digits.
// Returns nothing when the value does not convert.
std::optional<std::int32_t> strToInt(std::string_view value);

}  // namespace cellprint
