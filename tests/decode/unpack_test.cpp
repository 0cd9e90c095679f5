// Unpacking of the packed values under the bitmap, against the values the rules give and
// against a reader that takes every bit singly.

#include "decode/packing/unpack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "decode/bitmap/bitmap.h"
#include "decode/numbers/int_power.h"
#include "decode/numbers/missing_value.h"
#include "decode/packing/bds_unpack.h"
#include "grib/fields/bms_fields.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"
#include "support/packing_builder.h"

namespace dovix::test {
namespace {

constexpr float missing = 9.999e20f;

std::vector<float> unpack(const GribRecord& r, std::int64_t nxny, std::uint8_t slack_fill = 0) {
  const BufferedRecord record(r, slack_fill);
  std::vector<float> values = {1.0f, 2.0f};  // reused arrays come in with old contents
  const unsigned char* bitmap = record.sections.bms ? bms_bits(record.sections.bms) : nullptr;
  const std::int64_t present = nxny - missing_points(bitmap, nxny, record.sections.record_end);
  unpack_values(record.sections, nxny, present, values);
  return values;
}

GribRecord packed_record(const std::vector<std::uint64_t>& ints, int bits, double reference,
                         int decimal_scale, int binary_scale) {
  GribRecord r;
  put_signed16(r.pds, 27, decimal_scale);
  r.bds = make_bds(ints,
                   {.bits_per_value = bits, .binary_scale = binary_scale, .reference = reference});
  return r;
}

TEST(UnpackValues, WorkedValues) {
  EXPECT_EQ(missing_value, missing);
  EXPECT_EQ(static_cast<double>(missing_value), 9.999000260554009e20);

  // R = 100 (IBM 42 64 00 00), D = 1, E = 0.
  const GribRecord r = packed_record({5, 1}, 8, 100.0, 1, 0);
  EXPECT_EQ(r.bds[6], 0x42);
  EXPECT_EQ(r.bds[7], 0x64);
  EXPECT_EQ(unpack(r, 2), (std::vector<float>{10.5f, 10.100000381469727f}));

  // Two 12-bit values in the octets AB CD EF: the second starts mid-octet.
  GribRecord twelve = packed_record({}, 12, 0.0, 0, 0);
  twelve.bds.insert(twelve.bds.end(), {0xAB, 0xCD, 0xEF});
  EXPECT_EQ(unpack(twelve, 2), (std::vector<float>{2748.0f, 3567.0f}));

  // Behind the extended header (flag 0x10 alone) the same data begin at octet 25.
  twelve.bds = make_extended_bds({}, {.bits_per_value = 12}, 0, 0);
  twelve.bds.insert(twelve.bds.end(), {0xAB, 0xCD, 0xEF});
  EXPECT_EQ(unpack(twelve, 2), (std::vector<float>{2748.0f, 3567.0f}));

  // E and a negative D: 2005 * 10 + (10 * 2^-2) * X.
  EXPECT_EQ(unpack(packed_record({0, 3, 4095}, 12, 2005.0, -1, -2), 3),
            (std::vector<float>{20050.0f, 20057.5f, 30287.5f}));

  // 10^-D is the integer power, the reciprocal squared: 0.010000000000000002 for D = 2,
  // not 0.01. With R = 21091.41015625, E = -15 and X = 3113797 the sum is
  // 211.86435699462893, the single 211.86436 (0.01 would give 211.86435699462890, the
  // single 211.86435). Forty values, so that both the runs of eight and the rest see it.
  const std::vector<float> scaled = unpack(
      packed_record(std::vector<std::uint64_t>(40, 3113797), 22, 21091.41015625, 2, -15), 40);
  EXPECT_EQ(scaled, std::vector<float>(40, 211.86436462402344f));
}

TEST(UnpackValues, MissingPointsConsumeNoPackedBits) {
  GribRecord r = packed_record({7, 9}, 8, 0.0, 0, 0);
  r.bms = make_bms({true, false, true});
  EXPECT_EQ(unpack(r, 3), (std::vector<float>{7.0f, missing, 9.0f}));
}

TEST(UnpackValues, ZeroBitsPerValueGiveTheScaledReference) {
  GribRecord r = packed_record({}, 0, 2005.0, 1, 7);
  r.bms = make_bms({true, false, false, true, true});
  const float scaled = static_cast<float>(int_power(10.0, -1) * 2005.0);
  EXPECT_EQ(unpack(r, 5), (std::vector<float>{scaled, missing, missing, scaled, scaled}));
  r.bms.reset();
  EXPECT_EQ(unpack(r, 3), (std::vector<float>(3, scaled)));
}

// A binary scale and a reference whose octets are all ones code a field missing at every
// point (R would read as -7.2e75, every value as -inf); IEEE values take neither.
TEST(UnpackValues, AFieldCodedAsMissingIsMissingAtEveryPoint) {
  auto all_ones = [](GribRecord r) {
    for (int octet = 5; octet <= 10; ++octet) put_u8(r.bds, octet, 0xFF);
    return r;
  };
  GribRecord plain = all_ones(packed_record({5, 1, 7}, 8, 100.0, 1, 0));
  EXPECT_EQ(unpack(plain, 3), (std::vector<float>(3, missing)));
  GribRecord masked = plain;
  masked.bms = make_bms({true, false, true, true});
  EXPECT_EQ(unpack(masked, 4), (std::vector<float>(4, missing)));
  // One of the six octets not all ones: a field of values (R + X 2^E over 10^D).
  GribRecord almost = plain;
  put_u8(almost.bds, 10, 0xFE);
  const std::vector<float> values = unpack(almost, 3);
  EXPECT_NE(values[0], missing);
  EXPECT_TRUE(std::isinf(values[0]));
}

TEST(UnpackValues, NoPointsGiveAnEmptyArray) {
  const GribRecord r = packed_record({1, 2, 3}, 8, 0.0, 0, 0);
  EXPECT_TRUE(unpack(r, 0).empty());
  EXPECT_TRUE(unpack(r, -5).empty());
}

TEST(UnpackValues, PointsTheRecordHoldsNoOctetsForAreMissing) {
  // 8 points, 2 packed octets: the next four read the end section's 0x37 octets (within
  // the record), the last two lie past the record, where the slack is set to catch reads.
  const GribRecord r = packed_record({5, 6}, 8, 0.0, 0, 0);
  EXPECT_EQ(unpack(r, 8, 0xFF),
            (std::vector<float>{5, 6, 0x37, 0x37, 0x37, 0x37, missing, missing}));

  // A 16-bit value whose second octet would be past the record.
  const GribRecord wide = packed_record({0x0102}, 16, 0.0, 0, 0);
  EXPECT_EQ(unpack(wide, 4, 0xFF), (std::vector<float>{0x0102, 0x3737, 0x3737, missing}));

  // Bitmap bits past the record are 0: the bitmap of 8 set bits runs on through the BDS
  // and the end section; 0 bits per value makes every present point hold R.
  GribRecord mapped = packed_record({}, 0, 1.0, 0, 0);
  mapped.bms = make_bms(std::vector<bool>(8, true));
  const std::vector<float> values = unpack(mapped, 8 + 11 * 8 + 32 + 5, 0xFF);
  // BDS octets: 00 00 0B 00 00 00 41 10 00 00 00 (0x0B, 0x41, 0x10 have 3, 2, 1 set
  // bits), then four 0x37 (5 set bits each).
  int present = 0;
  for (const float v : values) present += v == 1.0f;
  EXPECT_EQ(present, 8 + 6 + 20);
  for (std::size_t i = values.size() - 5; i < values.size(); ++i) EXPECT_EQ(values[i], missing);
}

TEST(UnpackValues, WideIntegersAreExactUpTo64Bits) {
  struct Case {
    int bits;
    std::uint64_t x;
  };
  for (const Case c : {Case{32, 0xFFFFFFFFu},
                       {33, (1ull << 33) - 1},
                       {40, (1ull << 40) - 3},
                       {48, (1ull << 48) - 12345},
                       {53, (1ull << 53) - 1},
                       {63, (1ull << 62) + (1ull << 20)},
                       {64, 0xFFFFFFFFFFFFFFFFull}}) {
    SCOPED_TRACE(c.bits);
    // Behind another value, so that widths of no whole octets start mid-octet.
    GribRecord r;
    BdsFields f;
    f.bits_per_value = c.bits;
    f.binary_scale = -c.bits;
    f.reference = 259.0;
    r.bds = make_bds({5, c.x}, f);
    const double scale = std::ldexp(1.0, -c.bits);
    const std::vector<float> values = unpack(r, 2);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], static_cast<float>(259.0 + scale * 5.0));
    EXPECT_EQ(values[1], static_cast<float>(259.0 + scale * static_cast<double>(c.x)));
  }
  // 2^64 - 1 is the integer, not a wrapped or signed one.
  EXPECT_EQ(unpack(packed_record({0xFFFFFFFFFFFFFFFFull}, 64, 0.0, 0, 0), 1),
            (std::vector<float>{18446744073709551616.0f}));
  EXPECT_EQ(unpack(packed_record({0x80000000u}, 32, 0.0, 0, 0), 1),
            (std::vector<float>{2147483648.0f}));
}

TEST(UnpackValues, IntegersWiderThan64BitsAreMissing) {
  for (const int bits : {65, 100, 255}) {
    GribRecord r = packed_record({1, 2}, bits, 0.0, 0, 0);
    r.bms = make_bms({true, false, true});
    EXPECT_EQ(unpack(r, 3), (std::vector<float>(3, missing))) << bits;
  }
}

// The reference unpacker: one bit at a time, with explicit positions; a bit at or past
// `available` octets of `octets` cannot be read.
std::vector<float> unpack_bit_by_bit(const Octets& octets, std::int64_t available,
                                     std::int64_t map_offset, bool has_map,
                                     std::int64_t data_offset, int bits, std::int64_t nxny,
                                     double reference, double scale) {
  auto bit = [&](std::int64_t position, bool& readable) {
    readable = position / 8 < available;
    return readable && ((octets[position / 8] >> (7 - position % 8)) & 1);
  };
  std::vector<float> values;
  std::int64_t map_bit = map_offset * 8, data_bit = data_offset * 8;
  for (std::int64_t i = 0; i < nxny; ++i) {
    bool readable = true;
    if (has_map && !bit(map_bit++, readable)) {
      values.push_back(missing);
      continue;
    }
    std::uint64_t x = 0;
    bool whole = bits <= 64;
    for (int k = 0; k < bits; ++k) {
      x = x * 2 + (bit(data_bit++, readable) ? 1 : 0);
      whole = whole && readable;
    }
    values.push_back(whole ? static_cast<float>(reference + scale * static_cast<double>(x))
                           : missing);
  }
  return values;
}

TEST(BdsUnpack, AgreesWithABitByBitReader) {
  std::mt19937_64 random(17);
  auto below = [&](std::uint64_t n) { return static_cast<std::int64_t>(random() % n); };
  for (int round = 0; round < 20000; ++round) {
    const int bits = static_cast<int>(below(72));  // 0 to 71: every width, past 64 too
    // Every fourth round a grid of thousands of points, so that the unpacking runs through
    // several of its blocks of values and bitmap octets.
    const std::int64_t nxny = round % 4 == 0 ? below(5000) : below(200);
    const bool has_map = below(2);
    const std::int64_t map_octets = has_map ? below(round % 4 == 0 ? nxny / 8 + 30 : 30) : 0;
    const std::int64_t data_octets = below(nxny * bits / 8 + 8);
    // A dense or a sparse bitmap, or runs of all-present and all-missing octets as land and
    // sea give; random octets, and the record ending anywhere.
    const std::uint64_t density = below(4);
    Octets octets(static_cast<std::size_t>(map_octets + data_octets + 16));
    std::uint64_t run_octet = 0xFF;
    for (std::int64_t i = 0; i < map_octets; ++i) {
      std::uint64_t o = random();
      if (density == 0) o |= random();
      if (density == 2) o &= random();
      if (density == 3) {
        if (below(12) == 0) run_octet ^= 0xFF;
        o = below(10) == 0 ? o : run_octet;
      }
      octets[i] = static_cast<std::uint8_t>(o);
    }
    for (std::int64_t i = map_octets; i < static_cast<std::int64_t>(octets.size()); ++i) {
      octets[i] = static_cast<std::uint8_t>(random());
    }
    const std::int64_t available = below(map_octets + data_octets + 1);
    const double reference = std::ldexp(static_cast<double>(below(1 << 24)) - (1 << 23),
                                        static_cast<int>(below(40)) - 20);
    const double scale = int_power(10.0, static_cast<int>(below(7)) - 3) *
                         int_power(2.0, static_cast<int>(below(80)) - 60);

    std::vector<float> values(static_cast<std::size_t>(nxny));
    BDS_unpack(values.data(), octets.data() + map_octets, has_map ? octets.data() : nullptr, bits,
               nxny, reference, scale, octets.data() + available);
    const std::vector<float> expected =
        unpack_bit_by_bit(octets, available, 0, has_map, map_octets, bits, nxny, reference, scale);
    for (std::int64_t i = 0; i < nxny; ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(values[i]), std::bit_cast<std::uint32_t>(expected[i]))
          << "round " << round << " bits " << bits << " point " << i << " of " << nxny << " map "
          << has_map << " available " << available;
    }
  }
}

}  // namespace
}  // namespace dovix::test
