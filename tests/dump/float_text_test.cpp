// The "%g" text of singles against snprintf, the oracle, over every class of value.

#include "dump/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace dovix {
namespace {

std::string printf_g(float v) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return std::string(text, static_cast<std::size_t>(n));
}

std::string ours(float v) {
  char text[float_text_size];
  return std::string(text, static_cast<std::size_t>(float_text(v, text)));
}

// Stops at the first few disagreements, with the value's bits.
void expect_printf_text(const std::vector<float>& values) {
  int wrong = 0;
  for (const float v : values) {
    const std::string want = printf_g(v);
    if (ours(v) != want) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v) << ": got "
                    << ours(v) << ", printf " << want;
      if (++wrong == 5) return;
    }
  }
}

// `v` and its neighbours up to `ulps` singles on either side.
void add_around(std::vector<float>& values, float v, int ulps) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  float up = v, down = v;
  values.push_back(v);
  for (int i = 0; i < ulps; ++i) {
    up = std::nextafter(up, inf);
    down = std::nextafter(down, -inf);
    values.push_back(up);
    values.push_back(down);
  }
}

TEST(FloatText, SpecialValuesAndTheMissingValue) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> values = {0.0f,
                                     -0.0f,
                                     inf,
                                     -inf,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     -std::numeric_limits<float>::quiet_NaN(),
                                     std::bit_cast<float>(0x7F800001u),  // signalling NaN
                                     9.999e20f,
                                     std::numeric_limits<float>::max(),
                                     -std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     -std::numeric_limits<float>::denorm_min(),
                                     1.0f,
                                     -1.0f,
                                     0.5f,
                                     100000.0f,
                                     999999.0f,
                                     1000000.0f,
                                     0.0001f,
                                     0.00001f,
                                     123456.5f,
                                     1234565.0f,
                                     1234575.0f,
                                     2005.0f,
                                     310.2f,
                                     10.1f};
  expect_printf_text(values);
  EXPECT_EQ(ours(9.999e20f), "9.999e+20");
  EXPECT_EQ(ours(-0.0f), "-0");
}

TEST(FloatText, AroundEveryPowerOfTenAndEverySixDigitBoundary) {
  std::vector<float> values;
  for (int k = -45; k <= 38; ++k) {
    // 10^k, where the exponent changes; 9.999995 * 10^k, where six digits round up to the
    // next power; 9.99999 * 10^k and 1.000005 * 10^k, whose last digit sits on a half.
    for (const double m : {1.0, 9.999995, 9.99999, 1.000005, 1.5, 5.0, 2.5}) {
      const double target = m * std::pow(10.0, k);
      if (target < 1.4e-45 || target > 3.4e38) continue;
      const auto f = static_cast<float>(target);
      add_around(values, f, 40);
      add_around(values, -f, 3);
    }
  }
  expect_printf_text(values);
}

TEST(FloatText, HalfwayCasesRoundToEven) {
  // Integers of seven digits ending in 5 and halves of six-digit integers are exact
  // singles lying on a tie at the sixth digit.
  std::vector<float> values;
  for (std::uint32_t n = 1000005; n < 9999999; n += 9990) values.push_back(static_cast<float>(n));
  for (std::uint32_t n = 100000; n < 999999; n += 997) {
    values.push_back(static_cast<float>(n) + 0.5f);
    values.push_back(static_cast<float>(n) * 0.5f);
  }
  expect_printf_text(values);
}

TEST(FloatText, RandomBitPatterns) {
  std::mt19937 random(2024);
  std::vector<float> values(4'000'000);
  for (float& v : values) v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
  expect_printf_text(values);
}

TEST(FloatText, UnpackedLikeValues) {
  // What records hold: a reference plus a scaled integer, in the usual units.
  std::mt19937 random(7);
  std::vector<float> values;
  for (int i = 0; i < 1'000'000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 30) - 20) *
                         std::pow(10.0, static_cast<int>(random() % 7) - 3);
    values.push_back(static_cast<float>(200.0 + scale * static_cast<double>(random() % 65536)));
  }
  expect_printf_text(values);
}

}  // namespace
}  // namespace dovix
