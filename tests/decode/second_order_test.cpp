// Second-order packing: the variant of octet 14, the coded integers of each variant worked
// out by hand from the layouts, spatial differencing of each order, boustrophedonic rows,
// and headers whose counts or widths overrun the BDS.

#include "decode/packing/second_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decode/packing/boustrophedonic_order.h"
#include "decode/packing/integer_sink.h"
#include "support/grib_builder.h"
#include "support/second_order_builder.h"

namespace dovix::test {
namespace {

using Ints = std::vector<std::int64_t>;

// The BDS in a heap block of exactly its size, so that the sanitizer sees any read past it.
struct ExactBds {
  std::unique_ptr<unsigned char[]> octets;
  std::size_t size;
  explicit ExactBds(const Octets& bds, std::size_t keep = SIZE_MAX)
      : octets(new unsigned char[std::max<std::size_t>(std::min(keep, bds.size()), 1)]),
        size(std::min(keep, bds.size())) {
    std::memcpy(octets.get(), bds.data(), size);
  }
  std::span<const unsigned char> span() const { return {octets.get(), size}; }
};

SecondOrderResult decode(const Octets& bds, std::int64_t expected, Ints& out, const Ints& rows = {},
                         std::size_t keep = SIZE_MAX) {
  const ExactBds exact(bds, keep);
  return second_order_integers(exact.span(), rows, expected, out);
}

Ints decoded(const Octets& bds, std::int64_t expected, const Ints& rows = {}) {
  Ints out;
  const SecondOrderResult r = decode(bds, expected, out, rows);
  EXPECT_TRUE(r.ok) << r.problem;
  return out;
}

// General extended, q = 0, written octet by octet: G = 3, w1 = 4, ww = 3, wl = 4; groups
// (F 5, width 0, 3 values), (F 2, width 3, S 7 1), (F 0, width 2, S 3).
Octets hand_general_extended() {
  Octets bds(25, 0);
  put_u24(bds, 1, 32);
  put_u8(bds, 4, 0x40);
  put_u8(bds, 11, 4);     // w1
  put_u16(bds, 12, 30);   // N1
  put_u8(bds, 14, 0x18);  // different widths, general extended, no SPD
  put_u16(bds, 15, 32);   // N2
  put_u16(bds, 17, 3);    // G
  put_u16(bds, 19, 6);    // P2
  put_u8(bds, 22, 3);     // ww
  put_u8(bds, 23, 4);     // wl
  put_u16(bds, 24, 28);   // NL
  // Widths 000 011 010, lengths 0011 0010 0001, firsts 0101 0010 0000, data 111 001 11.
  for (const int o : {0x0D, 0x00, 0x32, 0x10, 0x52, 0x00, 0xE7}) {
    bds.push_back(static_cast<std::uint8_t>(o));
  }
  return bds;
}

TEST(SecondOrder, GeneralExtendedByHand) {
  const Octets bds = hand_general_extended();
  EXPECT_EQ(decoded(bds, 6), (Ints{5, 5, 5, 9, 3, 3}));
  // The builder lays out the same octets.
  const Octets built =
      general_extended_bds({{5, 0, {0, 0, 0}}, {2, 3, {7, 1}}, {0, 2, {3}}},
                           {.first_order_width = 4}, {.width_width = 3, .length_width = 4});
  EXPECT_EQ(built, bds);
}

// The note's ECMWF example: ws = 14, I0 = 3663, I1 = 3955 and bias -5756 in octets 27-32;
// the third coded integer F + S = 5162 gives X = 3653.
TEST(SecondOrder, WorkedExampleOfSpatialDifferencing) {
  const Octets bds = general_extended_bds(
      {{5000, 8, {162}}}, {.binary_scale = -11, .reference = 268.892822265625},
      {.order = 2, .leading = {3663, 3955}, .bias = -5756, .spd_width = 14, .width_width = 4});
  EXPECT_EQ(Octets(bds.begin() + 26, bds.begin() + 32),
            (Octets{0x39, 0x3C, 0xF7, 0x3D, 0x9F, 0x00}));
  EXPECT_EQ(bds[13], 0x1A);
  EXPECT_EQ(decoded(bds, 3), (Ints{3663, 3955, 3653}));
}

TEST(SecondOrder, SpatialDifferencingOfEachOrder) {
  const struct {
    int order;
    std::vector<std::uint64_t> leading;
    std::int64_t bias;
    std::vector<std::uint64_t> y;  // one group, F = 0
    Ints x;
  } cases[] = {
      {1, {10}, -3, {0, 5, 3}, {10, 7, 9, 9}},
      {1, {10}, 4, {0, 1}, {10, 14, 19}},
      {2, {10, 12}, -2, {1, 4, 0}, {10, 12, 13, 16, 17}},
      {3, {1, 4, 9}, -1, {1, 1, 3}, {1, 4, 9, 16, 25, 38}},
      // Only the leading values: no group at all.
      {2, {7, 3}, 0, {}, {7, 3}},
      // Values that need more than 32 bits, and a width of 1 for the SPD fields (sign only).
      {1, {0x3FFFFFFFF}, 0, {0x300000000, 0}, {0x3FFFFFFFF, 0x6FFFFFFFF, 0x6FFFFFFFF}},
  };
  for (const auto& c : cases) {
    std::vector<SoGroup> groups;
    if (!c.y.empty()) groups.push_back({0, 34, c.y});
    const Octets bds = general_extended_bds(
        groups, {}, {.order = c.order, .leading = c.leading, .bias = c.bias, .spd_width = 36});
    EXPECT_EQ(decoded(bds, std::ssize(c.x)), c.x) << "order " << c.order;
  }
  const Octets sign_only = general_extended_bds(
      {{1, 1, {0, 1}}}, {}, {.order = 1, .leading = {0}, .bias = 0, .spd_width = 1});
  EXPECT_EQ(decoded(sign_only, 3), (Ints{0, 1, 3}));
}

TEST(SecondOrder, WideFieldsAndWidthZeroGroups) {
  // First-order values of 40 bits and second-order values of 57 to 64 bits go through the
  // slow reader; width-0 groups store no bits at all.
  const std::uint64_t big = std::uint64_t{1} << 39;
  const std::vector<SoGroup> groups = {
      {big + 5, 0, {0, 0}},
      {3, 64, {0x7FFFFFFFFFFFFFF0, 1}},
      {0, 57, {(std::uint64_t{1} << 57) - 1}},
      {7, 0, {0}},
      {1, 13, {8191, 0, 4096}},
  };
  const Ints want = {static_cast<std::int64_t>(big + 5),
                     static_cast<std::int64_t>(big + 5),
                     0x7FFFFFFFFFFFFFF3,
                     4,
                     (std::int64_t{1} << 57) - 1,
                     7,
                     8192,
                     1,
                     4097};
  for (const int ww : {7, 8}) {
    const Octets bds = general_extended_bds(groups, {.first_order_width = 40}, {.width_width = ww});
    EXPECT_EQ(decoded(bds, 9), want) << ww;
  }
}

TEST(SecondOrder, MoreThan65535GroupsThroughOctet21) {
  // 70000 groups of one value each, widths of 0 bits (ww = 0), lengths of 1 bit.
  std::vector<SoGroup> groups;
  Ints want;
  for (int g = 0; g < 70000; ++g) {
    groups.push_back({static_cast<std::uint64_t>(g % 251), 0, {0}});
    want.push_back(g % 251);
  }
  const Octets bds =
      general_extended_bds(groups, {.first_order_width = 8}, {.width_width = 0, .length_width = 1});
  EXPECT_EQ(bds[20], 1);
  EXPECT_EQ(bds[16] << 8 | bds[17], 70000 - 65536);
  EXPECT_EQ(decoded(bds, 70000), want);
}

TEST(SecondOrder, RandomFieldsRoundTripEveryOrder) {
  std::mt19937_64 random(11);
  for (const int order : {0, 1, 2, 3}) {
    Ints field(5000);
    std::int64_t v = 1 << 20;
    for (auto& x : field) {
      v += static_cast<std::int64_t>(random() % 2001) - 1000;
      x = v;
    }
    SoExtended extended;
    const std::vector<SoGroup> groups = encode_groups(field, order, {17, 1, 40, 9}, extended);
    extended.spd_width = 40;
    extended.width_width = 6;
    const Octets bds = general_extended_bds(groups, {.first_order_width = 40}, extended);
    EXPECT_EQ(decoded(bds, std::ssize(field)), field) << "order " << order;
  }
}

// The integers reach the value array in blocks of integer_block: groups that end one short
// of a block's end, exactly at it, span two blocks whole, and a width-0 group across two
// more, with spatial differencing carried from block to block; the last block is partial.
TEST(SecondOrder, GroupsAndSpatialDifferencingAcrossBlocks) {
  const std::int64_t b = integer_block;
  const std::int64_t size = 6 * b + 123;
  for (const int order : {0, 1, 2, 3}) {
    // A random walk, constant on [3b + 2, 5b + 9) so that group 4's differences are all 0.
    std::mt19937_64 random(static_cast<unsigned>(order) + 40);
    Ints field(static_cast<std::size_t>(size));
    std::int64_t v = 1 << 20;
    for (std::int64_t k = 0; k < size; ++k) {
      if (k < 3 * b + 2 || k >= 5 * b + 9) v += static_cast<std::int64_t>(random() % 2001) - 1000;
      field[static_cast<std::size_t>(k)] = v;
    }
    const std::vector<int> lengths = {static_cast<int>(b - 1 - order), 1,
                                      static_cast<int>(2 * b + 5), static_cast<int>(2 * b + 4), 17};
    SoExtended extended;
    const std::vector<SoGroup> groups = encode_groups(field, order, lengths, extended);
    ASSERT_EQ(groups[3].width, 0) << "order " << order;
    ASSERT_NE(groups[2].width, 0) << "order " << order;
    extended.spd_width = 40;
    extended.width_width = 6;
    extended.length_width = 15;
    const Octets bds = general_extended_bds(groups, {.first_order_width = 40}, extended);
    EXPECT_EQ(decoded(bds, size), field) << "order " << order;
  }
}

TEST(SecondOrder, RowByRowByHand) {
  // Three rows of 3, 0 (all its points masked) and 2 values; w1 = 8.
  const std::vector<SoGroup> rows = {{10, 2, {0, 3, 1}}, {99, 0, {}}, {200, 9, {511, 0}}};
  const Octets bds = row_by_row_bds(rows, {.first_order_width = 8});
  // Width octets 22-24, firsts 25-27, then 2-bit and 9-bit values.
  EXPECT_EQ(Octets(bds.begin() + 21, bds.begin() + 30),
            (Octets{2, 0, 9, 10, 99, 200, 0b00110111, 0b11111110, 0b00000000}));
  EXPECT_EQ(bds[13], 0x10);
  EXPECT_EQ(decoded(bds, 5, {3, 0, 2}), (Ints{10, 13, 11, 711, 200}));
}

TEST(SecondOrder, ConstantWidthByHand) {
  // Groups of 2, 1 and 3 values of width 3: the secondary bitmap is 10 1 100.
  const std::vector<SoGroup> groups = {{4, 3, {1, 7}}, {0, 3, {5}}, {100, 3, {0, 0, 2}}};
  const Octets bds = constant_width_bds(groups, 3, {.first_order_width = 8});
  EXPECT_EQ(bds[21], 3);
  EXPECT_EQ(bds[22], 0b10110000);
  EXPECT_EQ(Octets(bds.begin() + 23, bds.begin() + 26), (Octets{4, 0, 100}));
  EXPECT_EQ(decoded(bds, 6), (Ints{5, 11, 5, 100, 100, 102}));
}

TEST(SecondOrder, GeneralWmoByHand) {
  const std::vector<SoGroup> groups = {{4, 1, {1, 0, 1}}, {50, 0, {0, 0}}, {9, 12, {4095}}};
  const Octets bds = general_wmo_bds(groups, {.first_order_width = 6});
  EXPECT_EQ(Octets(bds.begin() + 21, bds.begin() + 25), (Octets{1, 0, 12, 0b10010100}));
  EXPECT_EQ(decoded(bds, 6), (Ints{5, 4, 5, 50, 50, 4104}));
}

TEST(SecondOrder, BoustrophedonicRows) {
  // The note's example: a b c d | e f g h | i j k l gives a b c d | h g f e | i j k l.
  std::vector<float> v = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  reverse_odd_rows(v.data(), 4, 3);
  EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 8, 7, 6, 5, 9, 10, 11, 12}));
  std::vector<float> w = {1, 2, 3, 4, 5, 6};
  reverse_odd_rows(w.data(), 3, 2);
  EXPECT_EQ(w, (std::vector<float>{1, 2, 3, 6, 5, 4}));
}

// A sound BDS of each variant, changed so that one count or width overruns the span or
// disagrees with the grid; none may decode, none may read past the span.
TEST(SecondOrder, MalformedHeadersAreRefusedWithoutReadingPastTheBds) {
  const std::vector<SoGroup> groups = {{4, 3, {1, 7}}, {0, 3, {5}}, {100, 3, {0, 0, 2}}};
  const Octets extended = general_extended_bds(groups, {.first_order_width = 8},
                                               {.order = 2, .leading = {3, 9}, .bias = -2});
  const Octets rows = row_by_row_bds(groups, {.first_order_width = 8});
  const Octets constant = constant_width_bds(groups, 3, {.first_order_width = 8});
  const Octets general = general_wmo_bds(groups, {.first_order_width = 8});
  const Ints row_lengths = {2, 1, 3};
  {
    Ints out;
    ASSERT_TRUE(decode(extended, 8, out).ok);
    ASSERT_TRUE(decode(rows, 6, out, row_lengths).ok);
    ASSERT_TRUE(decode(constant, 6, out).ok);
    ASSERT_TRUE(decode(general, 6, out).ok);
  }
  auto with = [](Octets bds, std::size_t octet, std::uint8_t value) {
    bds[octet - 1] = value;
    return bds;
  };
  const struct {
    const char* what;
    Octets bds;
    std::int64_t expected;
    Ints rows;
    std::size_t keep;  // octets the span holds
    const char* problem;
  } cases[] = {
      {"common header cut", extended, 8, {}, 20, "header past the BDS"},
      {"ws missing", extended, 8, {}, 25, "header past the BDS"},
      {"w1 65", with(extended, 11, 65), 8, {}, SIZE_MAX, "over 64 bits"},
      {"ww 200", with(extended, 22, 200), 8, {}, SIZE_MAX, "over 64 bits"},
      {"wl 65", with(extended, 23, 65), 8, {}, SIZE_MAX, "over 64 bits"},
      {"ws 65", with(extended, 26, 65), 8, {}, SIZE_MAX, "over 64 bits"},
      {"G 16 million", with(extended, 21, 255), 8, {}, SIZE_MAX, "more groups than values"},
      {"G 16 million, huge grid",
       with(extended, 21, 255),
       std::int64_t{1} << 26,
       {},
       SIZE_MAX,
       "group widths past the BDS"},
      {"G 65535 on w1 = 0, ww 0",
       with(with(with(extended, 17, 0xFF), 11, 0), 22, 0),
       1 << 20,
       {},
       SIZE_MAX,
       "group lengths past the BDS"},
      {"ws 64", with(extended, 26, 64), 8, {}, SIZE_MAX, "past the BDS"},
      {"fewer values than q", extended, 1, {}, SIZE_MAX, "the grid needs 1"},
      {"lengths too many", extended, 7, {}, SIZE_MAX, "more than the grid's 5"},
      {"lengths too few", extended, 9, {}, SIZE_MAX, "add up to 6 values, the grid needs 7"},
      {"group width 200", with(extended, 33, 200), 8, {}, SIZE_MAX, "width over 64"},
      {"group length 250", with(extended, 37, 250), 8, {}, SIZE_MAX, "more than the grid's"},
      {"data cut", extended, 8, {}, extended.size() - 3, "second-order values past the BDS"},
      {"group width 60",
       with(extended, 34, 60),
       8,
       {},
       SIZE_MAX,
       "second-order values past the BDS"},
      {"rows: G 3000", with(rows, 17, 0x0B), 6, row_lengths, SIZE_MAX, "group widths past"},
      {"rows: G not the rows", rows, 6, {2, 4}, SIZE_MAX, "the BDS has 3 rows, the grid 2"},
      {"rows: sum not the grid", rows, 7, row_lengths, SIZE_MAX,
       "codes 6 values, the grid needs 7"},
      {"rows: negative row", rows, 6, {2, 5, -1}, SIZE_MAX, "negative"},
      {"rows: w1 65", with(rows, 11, 65), 6, row_lengths, SIZE_MAX, "over 64 bits"},
      {"rows: w1 64", with(rows, 11, 64), 6, row_lengths, SIZE_MAX, "first-order values past"},
      {"rows: width 65", with(rows, 22, 65), 6, row_lengths, SIZE_MAX, "width over 64"},
      {"rows: width 40", with(rows, 23, 40), 6, row_lengths, SIZE_MAX, "values past the BDS"},
      {"constant: cut before width", constant, 6, {}, 21, "header past the BDS"},
      {"constant: w 65", with(constant, 22, 65), 6, {}, SIZE_MAX, "over 64 bits"},
      {"constant: P2 not the grid", constant, 5, {}, SIZE_MAX, "codes 6 values, the grid needs 5"},
      {"constant: P2 65535",
       with(with(constant, 19, 0xFF), 20, 0xFF),
       65535,
       {},
       SIZE_MAX,
       "secondary bitmap past the BDS"},
      {"constant: first bit 0", with(constant, 23, 0x30), 6, {}, SIZE_MAX, "does not start"},
      {"constant: more groups", with(constant, 23, 0xF0), 6, {}, SIZE_MAX, "more groups than"},
      {"constant: fewer groups", with(constant, 23, 0xA0), 6, {}, SIZE_MAX, "fewer groups than"},
      {"constant: G above P2", with(constant, 21, 1), 6, {}, SIZE_MAX, "first-order values past"},
      {"constant: G above P2, w1 0",
       with(with(constant, 21, 1), 11, 0),
       6,
       {},
       SIZE_MAX,
       "more groups than values"},
      {"constant: w 30", with(constant, 22, 30), 6, {}, SIZE_MAX, "values past the BDS"},
      {"general: G 16 million", with(general, 21, 255), 6, {}, SIZE_MAX, "group widths past"},
      {"general: width 65", with(general, 24, 65), 6, {}, SIZE_MAX, "width over 64"},
      {"general: bitmap cut", general, 6, {}, 24, "secondary bitmap past the BDS"},
      {"general: firsts cut", general, 6, {}, 27, "first-order values past the BDS"},
  };
  for (const auto& c : cases) {
    Ints out = {1, 2, 3};
    const SecondOrderResult r = decode(c.bds, c.expected, out, c.rows, c.keep);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.what << ": " << r.problem;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(SecondOrder, RefusedVariantsDecodeNothing) {
  Octets bds = hand_general_extended();
  for (const int flags : {0x58, 0x38, 0x08, 0x00}) {
    bds[13] = static_cast<std::uint8_t>(flags);
    Ints out;
    const SecondOrderResult r = decode(bds, 6, out);
    EXPECT_FALSE(r.ok) << flags;
    EXPECT_FALSE(r.problem.empty());
  }
}

}  // namespace
}  // namespace dovix::test
