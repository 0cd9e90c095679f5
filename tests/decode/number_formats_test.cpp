// IBM reference values, integer powers and the big-endian IEEE encoding of the dumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "decode/numbers/flt2ieee.h"
#include "decode/numbers/ibm2flt.h"
#include "decode/numbers/int_power.h"

namespace dovix {
namespace {

struct IbmCase {
  std::uint8_t octets[4];
  double value;
};

TEST(Ibm2flt, WorkedValues) {
  const IbmCase cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0.0},
      {{0x41, 0x10, 0x00, 0x00}, 1.0},
      {{0xC1, 0x10, 0x00, 0x00}, -1.0},
      {{0x42, 0x64, 0x00, 0x00}, 100.0},
      {{0xC2, 0x76, 0xA0, 0x00}, -118.625},
      {{0x41, 0x01, 0x00, 0x00}, 0.0625},
      // Extremes of the range: 16^63 * (1 - 2^-24) and 16^-64 * 2^-24.
      {{0x7F, 0xFF, 0xFF, 0xFF}, std::ldexp(16777215.0, 252 - 24)},
      {{0x00, 0x00, 0x00, 0x01}, std::ldexp(1.0, -256 - 24)},
      // A zero fraction is zero whatever the exponent.
      {{0x7F, 0x00, 0x00, 0x00}, 0.0},
  };
  for (const IbmCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.octets[0]} << ' ' << int{c.octets[1]});
    const double got = ibm2flt(c.octets);
    EXPECT_EQ(got, c.value);
    EXPECT_EQ(std::signbit(got), std::signbit(c.value));
  }
  const std::uint8_t negative_zero[4] = {0x80, 0x00, 0x00, 0x00};
  EXPECT_EQ(ibm2flt(negative_zero), 0.0);
  EXPECT_TRUE(std::signbit(ibm2flt(negative_zero)));
}

TEST(Ibm2flt, EveryPatternIsItsExactValue) {
  // The value is sign * M * 2^(4(c - 64) - 24) exactly; ldexp is exact here.
  std::mt19937 random(11);
  for (int exponent = 0; exponent < 128; ++exponent) {
    for (int k = 0; k < 2000; ++k) {
      const std::uint32_t fraction = random() & 0xFFFFFF;
      const bool negative = random() & 1;
      const std::uint8_t octets[4] = {static_cast<std::uint8_t>((negative ? 0x80 : 0) | exponent),
                                      static_cast<std::uint8_t>(fraction >> 16),
                                      static_cast<std::uint8_t>(fraction >> 8),
                                      static_cast<std::uint8_t>(fraction)};
      const double expected = std::ldexp(static_cast<double>(fraction), 4 * (exponent - 64) - 24);
      ASSERT_EQ(ibm2flt(octets), negative ? -expected : expected) << exponent << ' ' << fraction;
    }
  }
}

TEST(IntPower, WorkedValues) {
  EXPECT_EQ(int_power(10.0, 0), 1.0);
  EXPECT_EQ(int_power(0.0, 0), 1.0);
  EXPECT_EQ(int_power(2.0, -3), 0.125);
  EXPECT_EQ(int_power(10.0, 3), 1000.0);
  EXPECT_EQ(int_power(10.0, -1), 0.1);
  EXPECT_EQ(int_power(10.0, -2), 0.010000000000000002);
  EXPECT_EQ(int_power(10.0, -3), 0.0010000000000000002);
  // Not the nearest doubles: the reciprocal comes first, and every product is rounded.
  EXPECT_NE(int_power(10.0, -2), 0.01);
  EXPECT_NE(int_power(10.0, -3), 0.001);
}

TEST(IntPower, ReciprocalFirstThenSquaring) {
  // The products of the squaring written out for the decimal scales of real files.
  volatile double tenth = 1.0 / 10.0;
  const double t = tenth;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t8 = t4 * t4;
  EXPECT_EQ(int_power(10.0, -4), t4);
  EXPECT_EQ(int_power(10.0, -5), t * t4);
  EXPECT_EQ(int_power(10.0, -6), t2 * t4);
  EXPECT_EQ(int_power(10.0, -7), (t * t2) * t4);
  EXPECT_EQ(int_power(10.0, -9), t * t8);
  EXPECT_EQ(int_power(10.0, -15), ((t * t2) * t4) * t8);
  // Positive powers of ten are exact up to 10^22.
  double exact = 1.0;
  for (int d = 0; d <= 22; ++d, exact *= 10.0) EXPECT_EQ(int_power(10.0, d), exact) << d;
}

TEST(IntPower, PowersOfTwoAreExactOverTheWholeRange) {
  // Every binary scale factor a BDS can hold, beyond the double range at both ends.
  for (int e = -32767; e <= 32767; ++e) {
    ASSERT_EQ(int_power(2.0, e), std::ldexp(1.0, e)) << e;
  }
  EXPECT_EQ(int_power(2.0, INT_MIN), 0.0);
  EXPECT_EQ(int_power(2.0, INT_MAX), std::numeric_limits<double>::infinity());
  EXPECT_EQ(int_power(0.0, -1), std::numeric_limits<double>::infinity());
}

std::vector<std::uint8_t> host_big_endian(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

std::vector<std::uint8_t> encoded(float value) {
  unsigned char octets[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(flt2ieee(value, octets), 0);
  return {octets, octets + 4};
}

TEST(Flt2ieee, WorkedValues) {
  using O = std::vector<std::uint8_t>;
  EXPECT_EQ(encoded(1.0f), (O{0x3F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(encoded(-2.5f), (O{0xC0, 0x20, 0x00, 0x00}));
  EXPECT_EQ(encoded(0.0f), (O{0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(encoded(-0.0f), (O{0x00, 0x00, 0x00, 0x00}));  // -0 is written as +0
  EXPECT_EQ(encoded(9.999e20f), (O{0x62, 0x58, 0xD1, 0x9A}));
  EXPECT_EQ(encoded(std::numeric_limits<float>::max()), (O{0x7F, 0x7F, 0xFF, 0xFF}));
  EXPECT_EQ(encoded(std::ldexp(1.0f, -126)), (O{0x00, 0x80, 0x00, 0x00}));
  // Subnormals keep their value, down to the smallest, 2^-149.
  EXPECT_EQ(encoded(std::ldexp(1.0f, -127)), (O{0x00, 0x40, 0x00, 0x00}));
  EXPECT_EQ(encoded(std::ldexp(1.0f, -128)), (O{0x00, 0x20, 0x00, 0x00}));
  EXPECT_EQ(encoded(-std::ldexp(1.0f, -128)), (O{0x80, 0x20, 0x00, 0x00}));
  EXPECT_EQ(encoded(std::ldexp(1.0f, -149)), (O{0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(encoded(std::numeric_limits<float>::infinity()), (O{0x7F, 0x80, 0x00, 0x00}));
  EXPECT_EQ(encoded(-std::numeric_limits<float>::infinity()), (O{0xFF, 0x80, 0x00, 0x00}));
}

TEST(Flt2ieee, NotANumberStaysNotANumberWithItsSign) {
  for (const float nan :
       {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        std::bit_cast<float>(std::uint32_t{0x7F800001}),
        std::bit_cast<float>(std::uint32_t{0xFFBFFFFF})}) {
    const std::vector<std::uint8_t> o = encoded(nan);
    const float back = std::bit_cast<float>(
        static_cast<std::uint32_t>(o[0] << 24 | o[1] << 16 | o[2] << 8 | o[3]));
    EXPECT_TRUE(std::isnan(back));
    EXPECT_EQ(std::signbit(back), std::signbit(nan));
  }
}

// Every finite nonzero single against the host's own bit pattern, byte-swapped to big
// endian: all fractions of the subnormal range and of one normal exponent, and for every
// exponent and sign the fraction edges and a random sample.
TEST(Flt2ieee, MatchesTheHostBitPattern) {
  auto check = [](std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    unsigned char octets[4];
    flt2ieee(value, octets);
    const std::vector<std::uint8_t> expected = host_big_endian(value);
    return std::equal(expected.begin(), expected.end(), octets);
  };
  for (std::uint32_t fraction = 1; fraction < (1u << 23); ++fraction) {
    ASSERT_TRUE(check(fraction)) << std::hex << fraction;
    ASSERT_TRUE(check(127u << 23 | fraction)) << std::hex << fraction;
  }
  std::mt19937 random(5);
  const std::uint32_t edges[] = {0, 1, 2, 0x3FFFFF, 0x400000, 0x400001, 0x7FFFFE, 0x7FFFFF};
  for (std::uint32_t sign = 0; sign < 2; ++sign) {
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
      const std::uint32_t high = sign << 31 | exponent << 23;
      for (const std::uint32_t fraction : edges) {
        if (exponent == 0 && fraction == 0) continue;  // zeros: see WorkedValues
        ASSERT_TRUE(check(high | fraction)) << std::hex << (high | fraction);
      }
      for (int k = 0; k < 4096; ++k) {
        const std::uint32_t bits = high | (random() & 0x7FFFFF);
        if ((bits & 0x7FFFFFFF) == 0) continue;
        ASSERT_TRUE(check(bits)) << std::hex << bits;
      }
    }
  }
}

}  // namespace
}  // namespace dovix
