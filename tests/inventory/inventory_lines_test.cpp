/*
 * Builds GRIB records octet by octet, prints them and compares the whole text of the regular,
 * short and verbose listings. A case alters a copy of the sample record, and lines_of splits that
 * record into sections and captures what each printer writes. The verbose printer also needs a
 * grid size with its present points filled in, which lines_of derives from the bitmap. Whole
 * strings are compared, so a changed separator, space or line break fails a test just as a wrong
 * value does.
 */
#include "inventory/inventory_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "decode/bitmap/bitmap.h"
#include "grib/fields/bms_fields.h"
#include "inventory/listing_fixture.h"
#include "support/grib_builder.h"

namespace dovix {
namespace {

using test::GribRecord;

// Leaves the count of present points at its default; lines_of sets it once the bitmap is known.
GridSize grid_of(std::int64_t nx, std::int64_t ny) {
  return GridSize{.nx = nx, .ny = ny, .nxny = nx * ny};
}

// The cases fill this by position, so the order regular, short, verbose must stay.
struct Lines {
  std::string regular, short_line, verbose;
};

// Prints one record in all three forms. The grid is passed in and not read from the GDS, so a
// record without a GDS can still be given a size.
Lines lines_of(const GribRecord& record, const GridSize& grid, std::int64_t number = 1,
               std::int64_t position = 0) {
  const test::BufferedRecord split(record);
  // The grid size hands on the present points it counted.
  GridSize counted = grid;
  const RecordSections& s = split.sections;
  // Without a BMS nothing is missing and present equals nxny. With 12 points and 5 zero bits it is
  // 12 - 5 = 7.
  counted.present =
      grid.nxny - (s.bms ? missing_points(bms_bits(s.bms), grid.nxny, s.record_end) : 0);
  Lines l;
  l.regular = test::captured([&](std::FILE* out) {
    print_inventory_line(out, split.sections, number, position, inventory_regular);
  });
  l.short_line = test::captured([&](std::FILE* out) {
    print_inventory_line(out, split.sections, number, position, inventory_short);
  });
  // Only this form takes the counted grid; the regular and short lines are printed from the
  // sections alone.
  l.verbose = test::captured(
      [&](std::FILE* out) { print_verbose_lines(out, split.sections, number, position, counted); });
  return l;
}

TEST(InventoryLines, SampleRecord) {
  const Lines l = lines_of(test::sample_record(), grid_of(144, 73));
  EXPECT_EQ(l.regular,
            "1:0:d=96031800:TMP:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n");
  EXPECT_EQ(l.short_line, "1:0:d=96031800:TMP:sfc:anl:NAve=0\n");
  EXPECT_EQ(l.verbose,
            "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
            "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n");
  // The empty line that closes a verbose block comes from this separate call, so the expected
  // verbose text stops after the line break of its second line.
  EXPECT_EQ(test::captured([](std::FILE* out) { end_verbose_block(out); }), "\n");
}

// Each case changes a few octets and gives the three texts that must follow. Octets are numbered
// from 1, as in GRIB.
TEST(InventoryLines, FieldsAsFound) {
  struct Case {
    const char* what;
    std::function<void(GribRecord&)> change;
    GridSize grid;
    Lines expected;
  };
  const std::vector<Case> cases = {
      {"date octets of 100 and more print every digit",
       [](GribRecord& r) {
         // Each part takes at least two digits and more when it needs them: 100, 12, 1 and 255
         // print as 100, 12, 01 and 255, giving 1001201255.
         test::put_u8(r.pds, 13, 100);
         test::put_u8(r.pds, 14, 12);
         test::put_u8(r.pds, 15, 1);
         test::put_u8(r.pds, 16, 255);
       },
       grid_of(144, 73),
       {"1:0:d=1001201255:TMP:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
        "1:0:d=1001201255:TMP:sfc:anl:NAve=0\n",
        "rec 1:0:date 1001201255 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
        "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"}},
      {"level octets apart and together, averages, missing count",
       [](GribRecord& r) {
         test::put_u8(r.pds, 7, 255);
         test::put_u8(r.pds, 9, 52);
         test::put_u8(r.pds, 10, 100);
         // The two level octets hold 2 and 4. Read together they are 2 * 256 + 4 = 516, shown as
         // kpds7 and in the level text; read apart they are levels=(2,4).
         test::put_u16(r.pds, 11, 2 * 256 + 4);
         // With time unit 2 the range from P1 = 0 to P2 = 6 reads in days, and time range 3 makes
         // it an average: 0-6d ave.
         test::put_u8(r.pds, 18, 2);
         test::put_u8(r.pds, 19, 0);
         test::put_u8(r.pds, 20, 6);
         test::put_u8(r.pds, 21, 3);
         test::put_u16(r.pds, 22, 258);
         // This octet is the missing count at the end of the verbose block, a different number
         // from the missing points of a bitmap.
         test::put_u8(r.pds, 24, 3);
       },
       grid_of(144, 73),
       {"1:0:d=96031800:RH:kpds5=52:kpds6=100:kpds7=516:TR=3:P1=0:P2=6:TimeU=2:516 mb:0-6d "
        "ave:NAve=258\n",
        "1:0:d=96031800:RH:516 mb:0-6d ave:NAve=258\n",
        "rec 1:0:date 96031800 RH kpds5=52 kpds6=100 kpds7=516 levels=(2,4) grid=255 516 mb "
        "0-6d ave:\n"
        "  timerange 3 P1 0 P2 6  nx 144 ny 73 GDS grid 0 num_in_ave 258 missing 3\n"}},
      {"a level type without text leaves the separators side by side",
       [](GribRecord& r) { test::put_u8(r.pds, 10, 117); },
       grid_of(144, 73),
       {"1:0:d=96031800:TMP:kpds5=11:kpds6=117:kpds7=0:TR=0:P1=0:P2=0:TimeU=1::anl:NAve=0\n",
        "1:0:d=96031800:TMP::anl:NAve=0\n",
        "rec 1:0:date 96031800 TMP kpds5=11 kpds6=117 kpds7=0 levels=(0,0) grid=2  anl:\n"
        "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"}},
      {"ECMWF names and stream text",
       [](GribRecord& r) {
         // The longer PDS must come first: it replaces the whole section, so octets set earlier
         // would be lost, and it has room for octets 44 and 45. The stream text follows the
         // forecast time in the one-line forms but precedes it in the verbose one.
         r.pds = test::default_pds(52);
         test::put_u8(r.pds, 5, 98);
         test::put_u8(r.pds, 9, 130);
         test::put_u8(r.pds, 44, 4);
         test::put_u8(r.pds, 45, 19);
         test::put_u8(r.pds, 19, 6);
       },
       grid_of(144, 73),
       {"1:0:d=96031800:ta:kpds5=130:kpds6=1:kpds7=0:TR=0:P1=6:P2=0:TimeU=1:sfc:6hr fcst:mon "
        "mean:NAve=0\n",
        "1:0:d=96031800:ta:sfc:6hr fcst:mon mean:NAve=0\n",
        "rec 1:0:date 96031800 ta kpds5=130 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc mon mean 6hr "
        "fcst:\n"
        "  timerange 0 P1 6 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"}},
      {"ECMWF without the extension",
       [](GribRecord& r) {
         // The sample's own PDS stays, so centre 98 still selects the name ta, but there is no
         // stream text.
         test::put_u8(r.pds, 5, 98);
         test::put_u8(r.pds, 9, 130);
       },
       grid_of(144, 73),
       {"1:0:d=96031800:ta:kpds5=130:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
        "1:0:d=96031800:ta:sfc:anl:NAve=0\n",
        "rec 1:0:date 96031800 ta kpds5=130 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
        "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"}},
      {"another centre's extension has no stream",
       [](GribRecord& r) {
         // Octets 44 and 45 are those of the ECMWF stream case, but the centre is left as built,
         // so parameter 130 takes another name and no stream text appears.
         r.pds = test::default_pds(52);
         test::put_u8(r.pds, 9, 130);
         test::put_u8(r.pds, 44, 4);
         test::put_u8(r.pds, 45, 19);
       },
       grid_of(144, 73),
       {"1:0:d=96031800:MSLET:kpds5=130:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
        "1:0:d=96031800:MSLET:sfc:anl:NAve=0\n",
        "rec 1:0:date 96031800 MSLET kpds5=130 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
        "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"}},
      {"no GDS, and a bitmap with 5 of 12 points missing",
       [](GribRecord& r) {
         // Without a GDS the verbose text gives GDS grid -1, while nx and ny still come from the
         // grid passed in.
         r.gds.reset();
         // Sixteen bits for 12 points. The zeros are at points 1, 2, 6, 8 and 11, counted from 0,
         // which gives missing 5 and leaves 7 points for the seven values of the BDS.
         r.bms = test::make_bms({1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1});
         r.bds = test::make_bds({1, 2, 3, 4, 5, 6, 7}, test::BdsFields{});
       },
       grid_of(12, 1),
       {"1:0:d=96031800:TMP:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
        "1:0:d=96031800:TMP:sfc:anl:NAve=0\n",
        "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl: bitmap "
        "missing 5\n"
        "  timerange 0 P1 0 P2 0  nx 12 ny 1 GDS grid -1 num_in_ave 0 missing 0\n"}},
      {"a bitmap without missing points still says so",
       [](GribRecord& r) { r.bms = test::make_bms(std::vector<bool>(144 * 73, true)); },
       grid_of(144, 73),
       {"1:0:d=96031800:TMP:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
        "1:0:d=96031800:TMP:sfc:anl:NAve=0\n",
        "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl: bitmap "
        "missing 0\n"
        "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sample for each case keeps one case's changes out of the next.
    GribRecord r = test::sample_record();
    c.change(r);
    const Lines l = lines_of(r, c.grid);
    EXPECT_EQ(l.regular, c.expected.regular);
    EXPECT_EQ(l.short_line, c.expected.short_line);
    EXPECT_EQ(l.verbose, c.expected.verbose);
  }
}

// 3000000000 is past the signed 32-bit range and 5000000123 past the unsigned one, so a narrower
// type or format anywhere on the way would change the digits.
TEST(InventoryLines, RecordNumbersAndPositionsPastThirtyTwoBits) {
  const Lines l = lines_of(test::sample_record(), grid_of(144, 73), 3000000000, 5000000123);
  EXPECT_EQ(l.short_line, "3000000000:5000000123:d=96031800:TMP:sfc:anl:NAve=0\n");
  EXPECT_EQ(l.verbose,
            "rec 3000000000:5000000123:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) "
            "grid=2 sfc anl:\n"
            "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n");
}

}  // namespace
}  // namespace dovix
