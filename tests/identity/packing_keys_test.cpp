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
