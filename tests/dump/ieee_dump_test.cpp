// The IEEE block against flt2ieee value by value, over every class of single.

#include "dump/ieee_dump.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "decode/numbers/flt2ieee.h"
#include "support/grib_builder.h"

namespace dovix {
namespace {

using test::Octets;

// Compares the octets wrtieee puts in a file with a block built one value at a time through
// flt2ieee, with and without length words. A second test takes the expected octets straight from
// the host's bit patterns, so it does not depend on flt2ieee. Here the block goes through a
// temporary file, whose position after writing gives the size to read back.
Octets written(const std::vector<float>& values, int headers) {
  std::FILE* f = std::tmpfile();
  wrtieee(values.data(), static_cast<std::int64_t>(values.size()), headers, f);
  std::fflush(f);
  Octets out(static_cast<std::size_t>(std::ftell(f)));
  std::rewind(f);
  EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
  std::fclose(f);
  return out;
}

// The block as the rule builds it: the length word and flt2ieee's octets for each value.
Octets expected(const std::vector<float>& values, int headers) {
  Octets out;
  // Counts octets, not values: the 13078 values of the first test give 52312, written as 00 00 CC
  // 58.
  const auto word = static_cast<std::uint32_t>(values.size() * 4);
  const Octets length = {static_cast<std::uint8_t>(word >> 24),
                         static_cast<std::uint8_t>(word >> 16),
                         static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
  if (headers) out = length;
  for (const float v : values) {
    unsigned char o[4];
    flt2ieee(v, o);
    out.insert(out.end(), o, o + 4);
  }
  if (headers) out.insert(out.end(), length.begin(), length.end());
  return out;
}

TEST(IeeeDump, EveryClassOfValueAsFlt2ieeeGivesIt) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  // The fixed seed repeats the same patterns in each run, so a failure can be reproduced.
  std::mt19937 random(9);
  std::vector<float> values = {0.0f,
                               -0.0f,
                               inf,
                               -inf,
                               std::numeric_limits<float>::quiet_NaN(),
                               -std::numeric_limits<float>::quiet_NaN(),
                               std::bit_cast<float>(0x7FA00001u),
                               std::bit_cast<float>(0xFFC12345u),
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::min(),
                               9.999e20f,
                               std::bit_cast<float>(0x00400000u),
                               std::bit_cast<float>(0x807FFFFFu)};
  // Random bit patterns: a few thousand more than a block of the writer, and a count
  // that leaves a partial block at the end.
  for (int i = 0; i < 3 * 4096 + 777; ++i) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  }
  for (const int headers : {0, 1}) {
    SCOPED_TRACE(headers);
    // Octets are compared rather than floats, because a NaN is unequal to itself and 0.0 equals
    // -0.0.
    EXPECT_EQ(written(values, headers), expected(values, headers));
  }
  // An empty block keeps both length words, each zero, which makes eight zero octets.
  EXPECT_EQ(written({}, 1), Octets(8, 0));
}

TEST(IeeeDump, NormalValuesAreTheHostsBitsBigEndian) {
  // The largest and smallest normal singles mark the ends of the range in which the bits must pass
  // unchanged.
  const std::vector<float> values = {1.0f, -2.5f, 9.999e20f, std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::min()};
  // No length words, so value i starts at octet 4 * i; 1.0f, for one, must read 3F 80 00 00.
  const Octets out = written(values, 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto bits = std::bit_cast<std::uint32_t>(values[i]);
    EXPECT_EQ(out[4 * i], bits >> 24);
    EXPECT_EQ(out[4 * i + 1], (bits >> 16) & 0xFF);
    EXPECT_EQ(out[4 * i + 2], (bits >> 8) & 0xFF);
    EXPECT_EQ(out[4 * i + 3], bits & 0xFF);
  }
}

}  // namespace
}  // namespace dovix
