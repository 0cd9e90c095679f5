// The scaling of packed integers in single precision, where it is taken, against
// float(reference + scale * X) in double: the same single for every integer.

#include "decode/numbers/scale_integers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace dovix {
namespace {

float in_double(double reference, double scale, std::int32_t x) {
  return static_cast<float>(reference + scale * static_cast<double>(x));
}

TEST(ScaleIntegers, SinglePrecisionGivesTheSinglesOfDouble) {
  std::mt19937_64 random(11);
  auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(random() % n); };
  // References of every size and sign, among them the largest single, subnormals and
  // zero, so that sums overflow, cancel into subnormals and round at every place.
  auto any_reference = [&]() -> double {
    switch (below(6)) {
      case 0:
        return 0.0;
      case 1:
        return (below(2) ? -1.0 : 1.0) * FLT_MAX;
      case 2:
        return std::ldexp(static_cast<double>(below(1 << 23)), -149);  // subnormal
      default: {
        const auto bits = static_cast<std::uint32_t>(random()) & 0xFF7FFFFFu;  // finite
        return static_cast<double>(std::bit_cast<float>(bits));
      }
    }
  };
  for (int round = 0; round < 4000; ++round) {
    const int bits = static_cast<int>(below(24)) + 1;
    const int exponent =
        static_cast<int>(below(static_cast<std::uint64_t>(127 - bits + 127))) - 126;
    const double scale = std::ldexp(1.0, exponent);
    const double reference = any_reference();
    ASSERT_TRUE(single_precision_exact(bits, reference, scale)) << bits << " " << exponent;
    std::vector<std::int32_t> ints(64);
    const std::int32_t largest = static_cast<std::int32_t>((std::int64_t{1} << bits) - 1);
    for (std::int32_t& x : ints) x = static_cast<std::int32_t>(below(std::uint64_t{1} << bits));
    ints[0] = 0;
    ints[1] = largest;
    std::vector<float> out(ints.size());
    scale_integers_in_single(ints.data(), static_cast<std::int64_t>(ints.size()),
                             static_cast<float>(reference), static_cast<float>(scale), out.data());
    for (std::size_t i = 0; i < ints.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]),
                std::bit_cast<std::uint32_t>(in_double(reference, scale, ints[i])))
          << "reference " << reference << " scale 2^" << exponent << " x " << ints[i];
    }
  }
}

TEST(ScaleIntegers, SinglePrecisionOnlyWhereExact) {
  struct Case {
    int bits;
    double reference, scale;
    bool exact;
  };
  for (const Case c : {
           Case{24, 268.892822265625, 0x1p-11, true},
           Case{25, 268.892822265625, 0x1p-11, false},  // integers past 24 bits
           Case{12, 0.1, 0x1p-11, false},               // 0.1 is no single
           Case{12, 200.0, 0.1, false},                 // a decimal scale
           Case{12, 200.0, 3 * 0x1p-11, false},         // no power of two
           Case{12, 200.0, 0x1p-126, true},
           Case{12, 200.0, 0x1p-127, false},  // subnormal
           Case{24, 200.0, 0x1p103, true},
           Case{24, 200.0, 0x1p104, false},  // past FLT_MAX
           Case{0, 200.0, 1.0, true},
       }) {
    EXPECT_EQ(single_precision_exact(c.bits, c.reference, c.scale), c.exact)
        << c.bits << " " << c.reference << " " << c.scale;
  }
}

}  // namespace
}  // namespace dovix
