// The range of the -V value line against the rule applied one value at a time.

#include "inventory/value_range.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace dovix {
namespace {

// The rule as written: doubles, the distance to 9.999e20, less-or-equal for the minimum.
ValueRange range_one_by_one(const std::vector<float>& values) {
  double min = 3.4028234663852886e+38, max = -3.4028234663852886e+38;
  for (const float f : values) {
    const double v = f;
    if (std::fabs(v - 9.999e20) > 0.0001 * 9.999e20) {
      if (v <= min) min = v;
      if (v > max) max = v;
    }
  }
  return {min, max};
}

void expect_same(const ValueRange& got, const ValueRange& want) {
  // Bit patterns, so that -0 and 0 differ.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.min), std::bit_cast<std::uint64_t>(want.min));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got.max), std::bit_cast<std::uint64_t>(want.max));
}

TEST(ValueRange, EverySingleAroundTheMissingValueIsLeftOutOrTakenByTheRule) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  int left_out = 0;
  for (float f = 9.997e20f; f < 1.0002e21f; f = std::nextafter(f, inf)) {
    // At either end of a long run of values, as the vector lanes and the tail see them.
    for (const std::size_t length : {std::size_t{1}, std::size_t{37}}) {
      std::vector<float> values(length, 2.0f);
      values.front() = f;
      values.back() = f;
      const ValueRange want = range_one_by_one(values);
      const ValueRange got = value_range(values.data(), static_cast<std::int64_t>(length));
      ASSERT_EQ(got.max, want.max) << f;
      ASSERT_EQ(got.min, want.min) << f;
    }
    left_out += range_one_by_one({f}).max < 0;
  }
  // Singles here are k * 2^46 (k from 2^23 to 2^24); those within 9.999e16 of 9.999e20 are
  // k = 14208013 to 14210854: 2842 of them.
  EXPECT_EQ(left_out, 2842);
}

TEST(ValueRange, AgreesWithTheRuleOnEveryValueClass) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {0.0f,
                            -0.0f,
                            9.999e20f,
                            9.998e20f,
                            9.9979e20f,
                            1.0e21f,
                            1.00001e21f,
                            inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            -1.0f,
                            1.0f};
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = round % 10 == 0 ? random() % 3000 : random() % 70;
    const int mix = static_cast<int>(random() % 5);
    std::vector<float> values(length);
    for (float& v : values) {
      const unsigned pick = random() % 8;
      if (mix == 4) {
        // Nothing below the missing value: all missing, or above it, or NaN.
        const float top[] = {9.999e20f, 9.998e20f,     1.0e21f,
                             inf,       std::nanf(""), std::numeric_limits<float>::max()};
        v = top[random() % std::size(top)];
      } else if (mix == 0 || pick == 0) {
        v = specials[random() % std::size(specials)];
      } else if (mix == 1 && pick < 4) {
        v = (random() % 2 ? 0.0f : -0.0f);
      } else if (mix == 2) {
        v = static_cast<float>(random() % 1000) - 500.0f;
      } else {
        v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      }
    }
    SCOPED_TRACE(testing::Message() << "round " << round << " length " << length);
    expect_same(value_range(values.data(), static_cast<std::int64_t>(length)),
                range_one_by_one(values));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace dovix
