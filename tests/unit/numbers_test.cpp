#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/mm_to_device.h"
#include "engine/str_to_int.h"

namespace cellprint {
namespace {

using namespace std::string_literals;

struct IntCase {
  std::string value;
  std::optional<std::int32_t> result;  // none: the value does not convert
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << "'" << c.value << "'"; }

class StrToInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToInt, ConvertsOrRefuses) { EXPECT_EQ(strToInt(GetParam().value), GetParam().result); }

INSTANTIATE_TEST_SUITE_P(Decimal, StrToInt,
                         ::testing::Values(IntCase{"20", 20}, IntCase{"0", 0}, IntCase{"007", 7}, IntCase{"-5", -5},
                                           IntCase{"+5", 5}, IntCase{"-0", 0}, IntCase{" 20", 20},
                                           IntCase{"    -20", -20}, IntCase{"2147483647", 2147483647},
                                           IntCase{"+2147483647", 2147483647}, IntCase{"-2147483648", INT32_MIN},
                                           IntCase{"0000000000002147483647", 2147483647},
                                           IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                                           IntCase{"99999999999999999999", std::nullopt}));

// Up to nine plain digits take a shorter way; the cases at its edges, and
// values that leave it after a few digits.
INSTANTIATE_TEST_SUITE_P(PlainDigits, StrToInt,
                         ::testing::Values(IntCase{"7", 7}, IntCase{"190", 190}, IntCase{"999999999", 999999999},
                                           IntCase{"000000000", 0}, IntCase{"1000000000", 1000000000},
                                           IntCase{"2147483647", 2147483647}, IntCase{"2147483648", std::nullopt},
                                           IntCase{"4294967296", std::nullopt}, IntCase{"12345678x", std::nullopt},
                                           IntCase{"1234 5678", std::nullopt}, IntCase{"12:", std::nullopt},
                                           IntCase{"12/", std::nullopt}, IntCase{"1\xB2", std::nullopt},
                                           IntCase{"x1", 1}, IntCase{"0x7FFFFFFF", INT32_MAX}));

INSTANTIATE_TEST_SUITE_P(Hexadecimal, StrToInt,
                         ::testing::Values(IntCase{"$14", 20}, IntCase{"x14", 20}, IntCase{"X14", 20},
                                           IntCase{"0x14", 20}, IntCase{"0X14", 20}, IntCase{"$aB", 171},
                                           IntCase{"  $14", 20}, IntCase{"$7FFFFFFF", INT32_MAX},
                                           IntCase{"$80000000", INT32_MIN}, IntCase{"$FFFFFFFF", -1},
                                           IntCase{"0xffffffff", -1}, IntCase{"$000000014", 20},
                                           IntCase{"$100000000", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Refused, StrToInt,
    ::testing::Values(IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt}, IntCase{"20 ", std::nullopt},
                      IntCase{"20mm", std::nullopt}, IntCase{"2 0", std::nullopt}, IntCase{"\t20", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"+", std::nullopt}, IntCase{"--5", std::nullopt},
                      IntCase{"- 5", std::nullopt}, IntCase{"$", std::nullopt}, IntCase{"x", std::nullopt},
                      IntCase{"0x", std::nullopt}, IntCase{"0X", std::nullopt}, IntCase{"$14 ", std::nullopt},
                      IntCase{"$G", std::nullopt}, IntCase{"-$14", std::nullopt}, IntCase{"+0x14", std::nullopt},
                      IntCase{"$-1", std::nullopt}, IntCase{"0x 14", std::nullopt}, IntCase{"1e3", std::nullopt},
                      IntCase{"20\0"s, std::nullopt}, IntCase{"\xD9\xE8", std::nullopt}));

struct MmCase {
  std::int32_t millimetres;
  std::int32_t pixelsPerInch;
  std::optional<std::int32_t> pixels;
};

void PrintTo(const MmCase& c, std::ostream* os) { *os << c.millimetres << " mm at " << c.pixelsPerInch << " dpi"; }

class MmToDevice : public ::testing::TestWithParam<MmCase> {};

TEST_P(MmToDevice, Converts) {
  EXPECT_EQ(mmToDevice(GetParam().millimetres, GetParam().pixelsPerInch), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Lengths, MmToDevice,
                         ::testing::Values(MmCase{10, 600, 236}, MmCase{210, 600, 4960}, MmCase{10, 96, 37},
                                           MmCase{-5, 600, -118},
                                           // the 1/25.4 held as a 32-bit float is a little short of it
                                           MmCase{1, 127, 4}, MmCase{0, 600, 0}, MmCase{254, 600, 6000},
                                           MmCase{-1, 72, -2},
                                           // results that do not fit 32 bits give nothing
                                           MmCase{INT32_MAX, 600, std::nullopt}, MmCase{INT32_MIN, 600, std::nullopt},
                                           MmCase{100000000, 600, std::nullopt}, MmCase{-100000000, 600, std::nullopt},
                                           MmCase{INT32_MAX, 1, 84546600}, MmCase{INT32_MIN, 1, -84546600},
                                           // products just inside and on the edge of 32 bits: 2147483647.5,
                                           // -2147483648.75 and -2^31 truncate to a fit, 2^31 does not
                                           MmCase{212241572, 257, INT32_MAX}, MmCase{-94533944, 577, INT32_MIN},
                                           MmCase{-1704565143, 32, INT32_MIN}, MmCase{1704565143, 32, std::nullopt}));

// At the common resolutions the float step never shows for everyday lengths:
// the result is millimetres x dpi / 25.4, truncated toward zero.
TEST(MmToDevice, MatchesExactDivisionAtCommonResolutions) {
  for (std::int32_t dpi : {72, 96, 150, 300, 600, 1200}) {
    for (std::int32_t mm = -20; mm <= 1000; ++mm) {
      const std::int64_t exact = std::int64_t{mm} * dpi * 10 / 254;  // C++ division truncates toward zero
      ASSERT_EQ(mmToDevice(mm, dpi), std::optional<std::int32_t>(static_cast<std::int32_t>(exact)))
          << mm << " mm at " << dpi << " dpi";
    }
  }
}

// The float step rounds 90910140 mm to a product of 2147483550 px at 600 dpi,
// the last that fits; one millimetre more rounds to 2147483700, which does not.
TEST(MmToDevice, LimitOfThirtyTwoBits) {
  EXPECT_EQ(mmToDevice(90910140, 600), 2147483550);
  EXPECT_EQ(mmToDevice(90910141, 600), std::nullopt);
  EXPECT_EQ(mmToDevice(-90910140, 600), -2147483550);
  EXPECT_EQ(mmToDevice(-90910141, 600), std::nullopt);
}

}  // namespace
}  // namespace cellprint
