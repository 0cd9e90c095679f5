// packingType and numberOfCodedValues for every combination of BDS octets 4 and 14 that
// names a packing, against ecCodes (grib_get -p packingType,numberOfCodedValues on the
// same records) and, where ecCodes has no definition for the flags, its "unknown".

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "identity/record_identity.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"
#include "support/second_order_builder.h"

namespace dovix::test {
namespace {

// The keys of `record` as the listing gives them, with the grid size the loop hands on.
void identify(const BufferedRecord& record, RecordKeys& keys) {
  const RecordSections& s = record.sections;
  record_identity(s, grid_size(s, coded_values(s), 1, nullptr), 1, 0, keys);
}

// The sample record with a BDS of 40 zero values of 12 bits (L = 71, no unused bits) whose
// flags are `flags` and octet 14 `octet14`. Octets 19-22 read 0, 1, 0, 2: P2 = 1 for the
// WMO second-order variants, NC1 = 1 and NC2 = 2 for the matrix header; octet 18 (MS of
// complex harmonics) and octets 17-18 and 21 (no second-order groups) are 0.
GribRecord packed_record(std::uint8_t flags, unsigned octet14) {
  GribRecord r = sample_record();
  BdsFields fields;
  fields.flags = flags;
  r.bds = make_bds(std::vector<std::uint64_t>(40, 0), fields);
  put_u8(r.bds, 14, octet14);
  put_u8(r.bds, 20, 1);
  put_u8(r.bds, 22, 2);
  return r;
}

TEST(PackingKeys, EveryFlagCombinationHasEcCodesPackingTypeAndCount) {
  struct Case {
    std::uint8_t flags;
    unsigned octet14;
    const char* packing_type;
    std::optional<std::int64_t> coded;  // none where ecCodes gives no count
  };
  const Case cases[] = {
      {0x00, 0x00, "grid_simple", 40},  // (71 - 11) * 8 / 12
      {0x20, 0x00, "grid_simple", 40},  // integer values alone change nothing
      {0x30, 0x00, "grid_ieee", 14},    // (71 - 12) / 4, by the rule (ecCodes has none)
      // The extended header is a matrix to ecCodes, with or without octet 14's matrix
      // flag: (71 - 24 - 4 * 3) * 8 / 12.
      {0x10, 0x00, "grid_simple_matrix", 23},
      {0x10, 0x40, "grid_simple_matrix", 23},
      {0x80, 0x00, "spectral_simple", 37},   // (71 - 15) * 8 / 12, by the rule
      {0xC0, 0x00, "spectral_complex", 32},  // ((71 - 18) * 8 + 2 * (12 - 32)) / 12
      {0x90, 0x00, "unknown", std::nullopt},
      // General extended second order by its SPD order (low bits of octet 14), whatever
      // 0x10 of octet 4 says; no groups, so the count is the order.
      {0x40, 0x18, "grid_second_order_no_SPD", 0},
      {0x40, 0x19, "grid_second_order_SPD1", 1},
      {0x40, 0x1A, "grid_second_order", 2},
      {0x40, 0x1B, "grid_second_order_SPD3", 3},
      {0x50, 0x18, "grid_second_order_no_SPD", 0},
      {0x40, 0x10, "grid_second_order_row_by_row", 1},  // P2
      {0x40, 0x20, "grid_second_order_constant_width", 1},
      {0x40, 0x30, "grid_second_order_general_grib1", 1},
      // Second-order flags that ecCodes has no definition for: a matrix, none, 0x08
      // without the general extended pattern.
      {0x40, 0x58, "unknown", std::nullopt},
      {0x40, 0x50, "unknown", std::nullopt},
      {0x40, 0x00, "unknown", std::nullopt},
      {0x40, 0x08, "unknown", std::nullopt},
      {0x40, 0x38, "unknown", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "octet 4 flags 0x" << std::hex << int{c.flags} << ", octet 14 0x" << c.octet14);
    const BufferedRecord record(packed_record(c.flags, c.octet14));
    RecordKeys keys;
    identify(record, keys);
    EXPECT_EQ(std::string(keys.text("packingType")), c.packing_type);
    if (c.coded) {
      EXPECT_EQ(keys.integer("numberOfCodedValues", -1), *c.coded);
    }
  }
}

// bitsPerValue of second-order packing as ecCodes defines it (second_order_bits_per_value
// in data.grid_second_order*.def): the width of ceil(|max - min| * 2^-E * 10^D) over its
// values ((X * 2^E) + R) * 10^-D in double: the coded values for general extended packing,
// the grid's values for the WMO variants, where a point out of the bitmap holds 9999. The
// first-order width (octet 11) is 12 in every case; each expected width is grib_get's on
// the same record.
TEST(PackingKeys, SecondOrderBitsPerValueIsTheWidthOfEcCodesValues) {
  enum Variant { row_by_row, constant_width, general, general_extended };
  struct Case {
    const char* what;
    Variant variant;
    int d, e;
    double reference;
    unsigned high;  // the coded integers are 0, 1 and `high`
    bool bitmap;
    int bits;
  };
  const Case cases[] = {
      {"row by row", row_by_row, 0, 0, 0, 160, false, 8},
      {"constant width, E -3", constant_width, 0, -3, 0, 160, false, 8},  // 20 * 8
      {"general, E 2", general, 0, 2, 0, 160, false, 8},                  // 640 / 4
      {"general, constant", general, 0, 0, 0, 0, false, 0},
      // (162 * 0.1 - 34 * 0.1) * 10 = 127.99999999999999, taken up to 128.
      {"row by row, D 1, R 34", row_by_row, 1, 0, 34, 128, false, 8},
      // 127 * 0.1 * 10 = 127.00000000000001, taken up to 128: one more than 127's width.
      {"general extended, D 1", general_extended, 1, 0, 0, 127, false, 8},
      {"general extended", general_extended, 0, 0, 0, 127, false, 7},
      // Missing points hold 9999 among the WMO variants' values, not among the coded ones.
      {"row by row, bitmap", row_by_row, 0, 0, 0, 160, true, 14},
      {"constant width, bitmap, R 20000", constant_width, 0, 0, 20000, 160, true, 14},
      {"row by row, bitmap, D 1, R 34", row_by_row, 1, 0, 34, 128, true, 17},  // 99956
      {"general extended, bitmap", general_extended, 0, 0, 0, 160, true, 8},
  };
  const int nx = 8, ny = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> present(nx * ny, true);
    if (c.bitmap) present[3] = present[17] = false;
    // A group a row: 0 and 1 alternately, the last row `high`.
    std::vector<SoGroup> groups;
    std::vector<std::int64_t> integers;
    for (int j = 0; j < ny; ++j) {
      SoGroup g{j == ny - 1 ? c.high : 0u, c.high ? 1 : 0, {}};
      for (int i = 0; i < nx; ++i) {
        if (!present[static_cast<std::size_t>(j * nx + i)]) continue;
        g.values.push_back(j < ny - 1 && c.high ? g.values.size() % 2 : 0);
        integers.push_back(static_cast<std::int64_t>(g.first + g.values.back()));
      }
      groups.push_back(g);
    }
    const SoHeader header{.binary_scale = c.e, .reference = c.reference, .first_order_width = 12};
    GribRecord r = sample_record();
    r.gds = latlon_gds(nx, ny);
    put_signed16(r.pds, 27, c.d);
    if (c.bitmap) r.bms = make_bms(present);
    switch (c.variant) {
      case row_by_row:
        r.bds = row_by_row_bds(groups, header);
        break;
      case constant_width:
        r.bds = constant_width_bds(groups, c.high ? 1 : 0, header);
        break;
      case general:
        r.bds = general_wmo_bds(groups, header);
        break;
      case general_extended: {
        SoExtended extended;
        r.bds = general_extended_bds(encode_groups(integers, 0, {8}, extended), header, extended);
        break;
      }
    }
    const BufferedRecord record(r);
    RecordKeys keys;
    identify(record, keys);
    ASSERT_NE(keys.text("packingType").find("second_order"), std::string_view::npos);
    EXPECT_EQ(keys.integer("bitsPerValue", -1), c.bits);
  }
}

// numberOfPoints, numberOfValues and numberOfMissing under a bitmap, by the rules of the
// identity note: values are the 1 bits among the first numberOfPoints bits; missing are the
// 0 bits of all the BMS octets less the unused bits of BMS octet 4, whatever those bits
// hold; a Gaussian grid takes its point count from the bitmap when the two differ.
TEST(PackingKeys, BitmapCountsFollowEcCodes) {
  // 12 points of a 4 x 3 grid: 1011 0011 1110, zeros at points 1, 4, 5 and 11.
  const std::vector<bool> grid_bits = {true, false, true, true, false, false,
                                       true, true,  true, true, true,  false};
  struct Case {
    const char* what;
    bool gaussian;
    Octets bitmap;  // BMS octets 7 on
    unsigned unused;
    std::int64_t points, values, missing;
  };
  const Case cases[] = {
      {"12 bits and 4 zero unused", false, {0xB3, 0xE0}, 4, 12, 8, 4},
      // ecCodes counts the octets' zeros and takes the unused bits off: 3 + 1 - 4.
      {"unused bits set", false, {0xB3, 0xEF}, 4, 12, 8, 0},
      // The zero octet past the grid's bits counts: 3 + 5 + 8 - 4.
      {"an octet past the grid", false, {0xB3, 0xE0, 0x00}, 4, 12, 8, 12},
      // 16 bits for 12 points: 1011 0011 1110 1011 gives the grid 16 points, 5 zeros.
      {"Gaussian, bitmap longer", true, {0xB3, 0xEB}, 0, 16, 11, 5},
      // 8 bits for 12 points: 8 points, 3 zeros (the bits after it are the BDS's).
      {"Gaussian, bitmap shorter", true, {0xB3}, 0, 8, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GribRecord r = sample_record();
    r.gds = c.gaussian ? gaussian_gds(4, 3, 2) : latlon_gds(4, 3);
    Octets bms = make_bms(grid_bits);
    bms.resize(6);
    bms.insert(bms.end(), c.bitmap.begin(), c.bitmap.end());
    put_u8(bms, 4, c.unused);
    r.bms = bms;
    r.bds = make_bds(std::vector<std::uint64_t>(8, 0), BdsFields{});
    const BufferedRecord record(r);
    RecordKeys keys;
    identify(record, keys);
    EXPECT_EQ(keys.integer("numberOfPoints", -1), c.points);
    EXPECT_EQ(keys.integer("numberOfValues", -1), c.values);
    EXPECT_EQ(keys.integer("numberOfMissing", -1), c.missing);
  }
}

}  // namespace
}  // namespace dovix::test
