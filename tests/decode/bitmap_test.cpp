// The count of missing points of a bitmap, bounded by the end of the record.

#include "decode/bitmap/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace dovix {
namespace {

// One bit at a time; a bit at or past `available` octets counts as missing.
std::int64_t zeros_bit_by_bit(const std::vector<unsigned char>& map, std::int64_t bit_count,
                              std::int64_t available) {
  std::int64_t zeros = 0;
  for (std::int64_t i = 0; i < bit_count; ++i) {
    const bool inside = i / 8 < available;
    if (!inside || !(map[i / 8] & (0x80 >> (i % 8)))) ++zeros;
  }
  return zeros;
}

TEST(MissingPoints, CountsZeroBitsMostSignificantFirst) {
  const std::vector<unsigned char> map = {0xF0, 0x81, 0xFF};
  const unsigned char* end = map.data() + map.size();
  struct Case {
    std::int64_t bits, zeros;
  };
  for (const Case c : {Case{0, 0},
                       {1, 0},
                       {4, 0},
                       {5, 1},
                       {8, 4},
                       {9, 4},
                       {10, 5},
                       {15, 10},
                       {16, 10},
                       {24, 10},
                       {-3, 0}}) {
    EXPECT_EQ(missing_points(map.data(), c.bits, end), c.zeros) << c.bits;
  }
  EXPECT_EQ(missing_points(nullptr, 100, end), 0);
}

TEST(MissingPoints, BitsPastTheEndAreMissingAndUnread) {
  // The octet after the bitmap is set but lies past `end`: never read, counted missing.
  const std::vector<unsigned char> map = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(missing_points(map.data(), 16, map.data() + 1), 8);
  EXPECT_EQ(missing_points(map.data(), 12, map.data() + 1), 4);
  EXPECT_EQ(missing_points(map.data(), 5, map.data()), 5);
  EXPECT_EQ(missing_points(map.data(), 5, map.data() - 1), 5);
}

TEST(MissingPoints, AgreesWithABitByBitCount) {
  std::mt19937 random(3);
  for (int round = 0; round < 2000; ++round) {
    std::vector<unsigned char> map(random() % 40);
    for (unsigned char& o : map) o = static_cast<unsigned char>(random());
    const auto available = static_cast<std::int64_t>(random() % (map.size() + 1));
    const std::int64_t bits = random() % 400;
    // The first `available` octets, then set octets that must not be read.
    std::vector<unsigned char> held(map.begin(), map.begin() + available);
    held.resize(held.size() + 8, 0xFF);
    EXPECT_EQ(missing_points(held.data(), bits, held.data() + available),
              zeros_bit_by_bit(map, bits, available))
        << bits << ' ' << available;
    // The bits between two counts, from any bit on, past the end too.
    const std::int64_t from = random() % 400;
    EXPECT_EQ(missing_points_between(held.data(), from, bits, held.data() + available),
              std::max<std::int64_t>(0, zeros_bit_by_bit(map, bits, available) -
                                            zeros_bit_by_bit(map, from, available)))
        << from << ' ' << bits << ' ' << available;
  }
}

}  // namespace
}  // namespace dovix
