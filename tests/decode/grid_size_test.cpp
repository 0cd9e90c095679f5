// The grid size of a record and its check against the point count of the BDS and BMS.

#include "decode/grid/grid_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/packing/coded_values.h"
#include "grib/fields/bds_fields.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"
#include "support/packing_builder.h"

namespace dovix::test {
namespace {

// The number of values is independent of nx * ny, so a case can make the BDS disagree with its
// grid. At 12 bits, 10512 values take 15768 octets after the 11 header octets.
GribRecord grid_record(int nx, int ny, std::size_t values, int bits = 12) {
  GribRecord r;
  r.gds = latlon_gds(nx, ny);
  BdsFields f;
  f.bits_per_value = bits;
  r.bds = make_bds(std::vector<std::uint64_t>(values, 1), f);
  return r;
}

// With neither GDS nor bitmap, the value count of the BDS is the only source for a size.
// extra_octets lengthens the section without adding a value.
GribRecord no_gds_record(std::size_t values, int bits, int extra_octets = 0) {
  GribRecord r;
  BdsFields f;
  f.bits_per_value = bits;
  f.extra_octets = extra_octets;
  r.bds = make_bds(std::vector<std::uint64_t>(values, 1), f);
  return r;
}

struct GridCase {
  std::string name;
  GribRecord record;
  std::int64_t nx, ny, nxny;
  std::string report;  // standard error for record number 3
  // Handed to BufferedRecord; a nonzero fill shows whether bits past the record are taken as
  // present.
  std::uint8_t slack_fill = 0;
};

std::vector<GridCase> grid_cases() {
  std::vector<GridCase> cases;
  cases.push_back({"144x73 grid, 10512 12-bit values in 15779 octets", grid_record(144, 73, 10512),
                   144, 73, 10512, ""});
  cases.push_back({"144x73 grid, BDS of 10000 values", grid_record(144, 73, 10000), 144, 73, 10512,
                   "grib header at record 3: two values of nxny 10000 10512\n"
                   "   LEN 15011 DataStart 11 UnusedBits 0 #Bits 12\n"});
  {
    GribRecord r = grid_record(144, 73, 10000);
    std::vector<bool> bits(10512, true);
    // The last cleared bit is 511 * 20 + 3 = 10223, inside the map. 10000 values + 512 missing
    // points = 10512, so nothing is reported.
    for (int i = 0; i < 512; ++i) bits[i * 20 + 3] = false;
    r.bms = make_bms(bits);
    cases.push_back({"512 missing points and 10000 values", r, 144, 73, 10512, ""});
  }
  {
    GribRecord r = no_gds_record(10506 - 6, 12);
    std::vector<bool> bits(10506, true);
    for (int i = 0; i < 6; ++i) bits[i * 1000] = false;
    r.bms = make_bms(bits);
    // 10506 bits need 1314 octets, plus 6 of header; 1314 * 8 - 10506 leaves the 6 unused bits,
    // which must not count as points.
    EXPECT_EQ(r.bms->size(), 1320u);
    EXPECT_EQ((*r.bms)[3], 6);
    cases.push_back({"bitmap without GDS: 1320 octets, 6 unused bits", r, 10506, 1, 10506, ""});
  }
  {
    GribRecord r = no_gds_record(10, 8);
    // No bits follow the header, so the size is 0 and the 10 coded values disagree with it.
    r.bms = make_bms({}, 5);
    cases.push_back({"predefined bitmap without GDS", r, 0, 1, 0,
                     "grib header at record 3: two values of nxny 10 0\n"
                     "   LEN 21 DataStart 11 UnusedBits 0 #Bits 8\n"});
  }
  {
    GribRecord r = no_gds_record(0, 8);
    r.bms = Octets(5, 0);  // shorter than its own 6 header octets
    cases.push_back({"BMS shorter than its header", r, 0, 1, 0, ""});
  }
  cases.push_back({"neither GDS nor BMS", no_gds_record(7, 12), 7, 1, 7, ""});
  // The spare octet adds 8 bits, less than one 12-bit value, so the division still gives 7.
  cases.push_back({"neither, with spare octet", no_gds_record(7, 12, 1), 7, 1, 7, ""});
  cases.push_back({"neither, 0 bits per value", no_gds_record(0, 0), 0, 1, 0, ""});
  {
    // 11 octets with the extended flag: the 24-octet extended header holds no value.
    GribRecord r = no_gds_record(0, 8);
    // Octet 4 holds the flags. The size expected is 0, never a negative count from a data start
    // beyond the section.
    r.bds[3] |= 0x10;
    cases.push_back({"neither, BDS shorter than its extended header", r, 0, 1, 0, ""});
  }
  cases.push_back({"GDS, 0 bits per value: no check", grid_record(3, 2, 0, 0), 3, 2, 6, ""});
  {
    // The extended header's values begin at octet 25 (no coefficients): 10512 of 12 bits
    // in 24 + 15768 octets. 10000 of them are reported, with data start 14.
    GribRecord r = grid_record(144, 73, 0);
    r.bds = make_extended_bds(std::vector<std::uint64_t>(10512, 1), BdsFields{}, 0, 0);
    cases.push_back({"extended header, every value", r, 144, 73, 10512, ""});
    // The report names data start 14, yet counting from there would give (15024 - 14) * 8 / 12 =
    // 10006. The 10000 shows that the values are counted from octet 25.
    r.bds = make_extended_bds(std::vector<std::uint64_t>(10000, 1), BdsFields{}, 0, 0);
    cases.push_back({"extended header, 10000 values", r, 144, 73, 10512,
                     "grib header at record 3: two values of nxny 10000 10512\n"
                     "   LEN 15024 DataStart 14 UnusedBits 0 #Bits 12\n"});
    // Two coefficients move the data to octet 33.
    r.bds = make_extended_bds(std::vector<std::uint64_t>(10512, 1), BdsFields{}, 1, 1);
    // Taking the 8 coefficient octets for data would add 64 / 12 = 5 values and cause a report.
    cases.push_back({"extended header with two coefficients", r, 144, 73, 10512, ""});
  }
  // (65535 would make the grid quasi-regular.)
  cases.push_back({"65534x65534 grid, counted in 64 bits", grid_record(65534, 65534, 2), 65534,
                   65534, 4294705156,
                   "grib header at record 3: two values of nxny 2 4294705156\n"
                   "   LEN 14 DataStart 11 UnusedBits 0 #Bits 12\n"});
  {
    // 16 present points in the bitmap, 1000 in the GDS: the count reads on through the
    // BDS (27 octets: 9 of 0x00, 0x1B, 0x08, 16 of 0xFF) and the end section (4 x 0x37),
    // 95 zero bits, and takes the 736 bits past the record as missing.
    GribRecord r;
    r.gds = latlon_gds(1000, 1);
    r.bms = make_bms(std::vector<bool>(16, true));
    BdsFields f;
    f.bits_per_value = 8;
    r.bds = make_bds(std::vector<std::uint64_t>(16, 0xFF), f);
    // 16 values + 95 zero bits + 736 missing = 847. Were the 0xFF fill read as bitmap, the count
    // would stop at 111.
    cases.push_back({"bitmap shorter than the grid", r, 1000, 1, 1000,
                     "grib header at record 3: two values of nxny 847 1000\n"
                     "   LEN 27 DataStart 11 UnusedBits 0 #Bits 8\n",
                     0xFF});
  }
  return cases;
}

TEST(GridSize, SizesAndDisagreementReports) {
  for (const GridCase& c : grid_cases()) {
    SCOPED_TRACE(c.name);
    const BufferedRecord record(c.record, c.slack_fill);
    // The report goes to stderr, so the capture has to start before grid_size runs.
    testing::internal::CaptureStderr();
    const GridSize grid = grid_size(record.sections, coded_values(record.sections), 3, stderr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(grid.nx, c.nx);
    EXPECT_EQ(grid.ny, c.ny);
    EXPECT_EQ(grid.nxny, c.nxny);
    EXPECT_EQ(err, c.report);
    // The flag and the report must go together: a disagreement is never silent, and agreement
    // prints nothing.
    EXPECT_EQ(grid.disagrees, !c.report.empty());
  }
}

TEST(GridSize, BdsValueCountTruncatesAndUsesTheDataStart) {
  struct Case {
    std::uint32_t length;
    std::uint8_t octet4;
    int bits;
    std::int64_t count;
  };
  // The count is ((length - start) * 8 - unused) / bits, where flag 0x10 moves the start from 11
  // to 14 and the low four bits of octet 4 are the unused bits. With 0x0F: (126144 - 15) / 12 =
  // 10510.75, cut to 10510. A section ending before its data start goes negative: (12 - 14) * 8 /
  // 8 = -2. Zero bits per value gives 0 instead of a division by zero.
  for (const Case c : {Case{15779, 0x00, 12, 10512},
                       {15779, 0x10, 12, 10510},
                       {15779, 0x0F, 12, 10510},
                       {22, 0x04, 12, 7},
                       {23, 0x04, 12, 7},
                       {12, 0x00, 9, 0},
                       {12, 0x10, 8, -2},
                       {11, 0x00, 1, 0},
                       {20, 0x00, 0, 0}}) {
    // Just the 11 header octets exist, whatever the length says, so the count must come from the
    // header and the length without touching data.
    Octets bds(11, 0);
    put_u24(bds, 1, c.length);
    put_u8(bds, 4, c.octet4);
    put_u8(bds, 11, static_cast<unsigned>(c.bits));
    EXPECT_EQ(bds_value_count(bds.data(), c.length), c.count) << c.length << ' ' << c.bits;
  }
}

}  // namespace
}  // namespace dovix::test
