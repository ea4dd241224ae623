/*
 * Skips leading blanks, picks hexadecimal or decimal from the first characters left and hands the
 * digits after any prefix or sign to one parser. Both parsers return nothing for an empty run, a
 * character that is no digit or a value out of range, so a partly read number never gets out.
 */
#include "engine/str_to_int.h"

namespace cellprint {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal values may use all 32 bits; $FFFFFFFF is -1 as a 32-bit integer.
std::optional<std::int32_t> parseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    // One more digit needs the top four bits free. Leading zeros cost nothing, but $100000000 has
    // reached 0x10000000 after eight digits, so its ninth is refused.
    if (value > 0x0FFFFFFFu) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> parseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // Accumulate the magnitude; the negative side reaches one further.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) return std::nullopt;
  }
  // The magnitude of -2147483648 does not fit a signed 32-bit integer, so the sign is applied in
  // 64 bits before narrowing.
  return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value)) : static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::int32_t> strToIntAnyForm(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  std::string_view rest = value.substr(i);
  if (rest.empty()) return std::nullopt;
  if (rest.starts_with("0x") || rest.starts_with("0X")) return parseHex(rest.substr(2));
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return parseHex(rest.substr(1));
  if (rest[0] == '-') return parseDecimal(rest.substr(1), true);
  if (rest[0] == '+') return parseDecimal(rest.substr(1), false);
  return parseDecimal(rest, false);
}

}  // namespace cellprint
