// The value of one point against the whole field's unpacking, point by point: under a
// bitmap (its rank among the 1 bits), at odd widths, with 0 bits per value, and where the
// record ends before the point's bits.

#include "decode/packing/value_at_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "decode/numbers/missing_value.h"
#include "decode/packing/unpack.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"

namespace dovix::test {
namespace {

TEST(ValueAtPoint, EveryPointAsTheWholeFieldGivesIt) {
  std::mt19937 random(7);
  struct Case {
    const char* name;
    int bits;
    bool bitmap;
    int cut_octets;              // octets of packed data cut from the BDS's end
    bool coded_missing = false;  // E and R all ones: missing at every point
  };
  const Case cases[] = {
      {"12 bits", 12, false, 0},
      {"12 bits under a bitmap", 12, true, 0},
      {"1 bit under a bitmap", 1, true, 0},
      {"23 bits", 23, false, 0},
      {"0 bits under a bitmap", 0, true, 0},
      {"a record cut short", 13, true, 5},
      {"a field coded as missing", 12, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int nx = 37;
    constexpr int ny = 5;
    std::vector<bool> present(nx * ny);
    for (std::size_t k = 0; k < present.size(); ++k) present[k] = !c.bitmap || random() % 3 != 0;
    std::vector<std::uint64_t> ints;
    for (bool p : present) {
      if (p) ints.push_back(c.bits == 0 ? 0 : random() & ((std::uint64_t{1} << c.bits) - 1));
    }
    GribRecord r;
    put_signed16(r.pds, 27, 2);
    r.gds = latlon_gds(nx, ny);
    if (c.bitmap) r.bms = make_bms(present);
    r.bds = make_bds(ints, {.bits_per_value = c.bits, .binary_scale = -3, .reference = 12.5});
    r.bds.resize(r.bds.size() - static_cast<std::size_t>(c.cut_octets));
    if (c.coded_missing) {
      for (int octet = 5; octet <= 10; ++octet) put_u8(r.bds, octet, 0xFF);
    }
    const BufferedRecord record(r);
    std::vector<float> whole;
    const auto coded = static_cast<std::int64_t>(std::count(present.begin(), present.end(), true));
    ASSERT_TRUE(unpack_values(record.sections, nx * ny, coded, whole).ok());
    std::vector<float> room;
    for (std::int64_t n = 0; n < nx * ny; ++n) {
      float value = 0;
      ASSERT_TRUE(unpack_value_at(record.sections, nx * ny, coded, n, room, value).ok());
      EXPECT_EQ(std::memcmp(&value, &whole[static_cast<std::size_t>(n)], sizeof value), 0)
          << "point " << n << ": " << value << " for " << whole[static_cast<std::size_t>(n)];
    }
    EXPECT_TRUE(room.empty());  // simple packing unpacks no field
    if (c.coded_missing) {
      EXPECT_EQ(std::count(whole.begin(), whole.end(), missing_value), nx * ny);
    }
  }
}

}  // namespace
}  // namespace dovix::test
