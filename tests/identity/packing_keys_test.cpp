// packingType and numberOfCodedValues for every combination of BDS octets 4 and 14 that
// names a packing, against ecCodes (grib_get -p packingType,numberOfCodedValues on the
// same records) and, where ecCodes has no definition for the flags, its "unknown".

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "identity/record_identity.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"

namespace dovix::test {
namespace {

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
    record_identity(record.sections, 1, 0, keys);
    EXPECT_EQ(std::string(keys.text("packingType")), c.packing_type);
    if (c.coded) {
      EXPECT_EQ(keys.integer("numberOfCodedValues", -1), *c.coded);
    }
  }
}

}  // namespace
}  // namespace dovix::test
