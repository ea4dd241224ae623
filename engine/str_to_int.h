#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cellprint {

// Every form strToInt takes; strToInt itself tries the common one first.
std::optional<std::int32_t> strToIntAnyForm(std::string_view value);

// The usual value: one to nine plain decimal digits, which cannot pass 32
// bits. Nothing for any other value, which may still convert in another form.
inline std::optional<std::int32_t> shortDecimal(std::string_view value) {
  if (value.size() - 1 >= 9) return std::nullopt;
  std::int32_t result = 0;
  for (char c : value) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    result = result * 10 + static_cast<std::int32_t>(digit);
  }
  return result;
}

// The script's integer conversion: leading blanks skipped, then an optional
// sign and decimal digits that fit 32 bits, or, without a sign, hexadecimal
// digits after "$", "x", "X", "0x" or "0X". Nothing may follow the digits.
// Returns nothing when the value does not convert.
inline std::optional<std::int32_t> strToInt(std::string_view value) {
  if (auto number = shortDecimal(value)) return number;
  return strToIntAnyForm(value);
}

}  // namespace cellprint
