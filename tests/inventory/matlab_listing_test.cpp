/*
 * Checks the four-line listing that print_matlab_listing writes for one record: a line of numbers,
 * the parameter name, a stream text that may be empty, and the time text. Each case starts from
 * the sample record, changes a few octets, splits the result into sections and compares the whole
 * output. Octet numbers passed to the put helpers count from 1 within their section.
 */
#include "inventory/matlab_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "inventory/listing_fixture.h"
#include "support/grib_builder.h"

namespace dovix {
namespace {

using test::GribRecord;

// The grid size comes from the caller and not from the GDS, so a case that changes the GDS
// dimensions must pass matching nx and ny itself. Without a GDS the line still shows the given
// 10512 and 1.
std::string listing_of(const GribRecord& record, std::int64_t nx, std::int64_t ny,
                       std::int64_t number = 1, std::int64_t position = 0) {
  const test::BufferedRecord split(record);
  const GridSize grid{.nx = nx, .ny = ny, .nxny = nx * ny};
  return test::captured(
      [&](std::FILE* out) { print_matlab_listing(out, split.sections, number, position, grid); });
}

TEST(MatlabListing, SampleRecord) {
  EXPECT_EQ(listing_of(test::sample_record(), 144, 73),
            "1 0 96 3 18 0 11 1 0 144 73 0 20 2 90000 0 -90000 357500 2500 2500 \n"
            "TMP\n"
            "\n"
            "anl:\n");
}

TEST(MatlabListing, GridGroupsAndTexts) {
  struct Case {
    const char* what;
    std::function<void(GribRecord&)> change;
    std::int64_t nx, ny;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no GDS: grid type -1 and six zeros", [](GribRecord& r) { r.gds.reset(); }, 10512, 1,
       "1 0 96 3 18 0 11 1 0 10512 1 -1 20 2 0 0 0 0 0 0 \nTMP\n\nanl:\n"},
      {"a grid type that is only counted: six zeros",
       [](GribRecord& r) { test::put_u8(*r.gds, 6, 3); }, 144, 73,
       "1 0 96 3 18 0 11 1 0 144 73 3 20 2 0 0 0 0 0 0 \nTMP\n\nanl:\n"},
      {"spherical harmonics: six zeros", [](GribRecord& r) { test::put_u8(*r.gds, 6, 50); }, 144,
       73, "1 0 96 3 18 0 11 1 0 144 73 50 20 2 0 0 0 0 0 0 \nTMP\n\nanl:\n"},
      {"rotated lat/lon, though it holds the octets of type 0: six zeros",
       [](GribRecord& r) {
         test::put_u8(*r.gds, 6, 10);
         test::put_u8(*r.gds, 42, 0);  // 42 octets, the rotation zero
       },
       144, 73, "1 0 96 3 18 0 11 1 0 144 73 10 20 2 0 0 0 0 0 0 \nTMP\n\nanl:\n"},
      {"stretched and rotated Gaussian: six zeros",
       [](GribRecord& r) {
         // Replacing the GDS discards earlier edits to it, so the type and the extra octet are
         // written afterwards.
         r.gds = test::gaussian_gds(192, 96, 48);
         test::put_u8(*r.gds, 6, 34);
         test::put_u8(*r.gds, 52, 0);
       },
       192, 96, "1 0 96 3 18 0 11 1 0 192 96 34 20 2 0 0 0 0 0 0 \nTMP\n\nanl:\n"},
      {"signed coordinates; an increment of 0x80 0x01 is -1",
       [](GribRecord& r) {
         r.gds = test::latlon_gds(144, 73, -90000, -180000, 0, 177500, 2500, 0);
         // Sign and magnitude: the top bit of 0x8001 is the sign and the rest is 1, giving -1,
         // where two's complement would give -32767.
         test::put_u16(*r.gds, 26, 0x8001);
       },
       144, 73,
       "1 0 96 3 18 0 11 1 0 144 73 0 20 2 -90000 -180000 0 177500 2500 -1 \nTMP\n\nanl:\n"},
      {"Gaussian latitude circles are unsigned: 0x80 0x01 is 32769",
       [](GribRecord& r) {
         r.gds = test::gaussian_gds(192, 96, 48);
         test::put_u16(*r.gds, 26, 0x8001);
       },
       192, 96,
       "1 0 96 3 18 0 11 1 0 192 96 4 20 2 88572 0 -88572 358125 1875 32769 \nTMP\n\nanl:\n"},
      {"polar stereographic, north pole",
       [](GribRecord& r) {
         r.gds =
             test::polar_stereographic_gds(65, 65, -20826, -125000, -80000, 381000, 381000, false);
       },
       65, 65,
       "1 0 96 3 18 0 11 1 0 65 65 5 20 2 -20826 -125000 -80000 0 381000 381000 \nTMP\n\nanl:\n"},
      {"polar stereographic, south pole",
       [](GribRecord& r) {
         r.gds = test::polar_stereographic_gds(65, 65, 20826, 145000, 100000, 381000, 190500, true);
       },
       65, 65,
       "1 0 96 3 18 0 11 1 0 65 65 5 20 2 20826 145000 100000 1 381000 190500 \nTMP\n\nanl:\n"},
      {"ECMWF stream text on line 3, time text on line 4",
       [](GribRecord& r) {
         // The new PDS has to come first, since it replaces the one the later lines edit. Centre
         // 98 turns parameter 167 into "tas", octets 44-45 hold 4 * 256 + 46 = 1070 for the stream
         // text, and time range 118 with P2 = 24 gives "var@24hr".
         r.pds = test::default_pds(52);
         test::put_u8(r.pds, 5, 98);
         test::put_u8(r.pds, 9, 167);
         test::put_u8(r.pds, 44, 4);
         test::put_u8(r.pds, 45, 46);
         test::put_u8(r.pds, 21, 118);
         test::put_u8(r.pds, 20, 24);
       },
       144, 73,
       "1 0 96 3 18 0 167 1 0 144 73 0 20 2 90000 0 -90000 357500 2500 2500 \ntas\nmon (co)var "
       "\nanl:var@24hr:\n"},
      {"ECMWF without the extension: empty line 3",
       [](GribRecord& r) { test::put_u8(r.pds, 5, 98); }, 144, 73,
       "1 0 96 3 18 0 11 1 0 144 73 0 20 2 90000 0 -90000 357500 2500 2500 \nTMP\n\nanl:\n"},
      {"date, level, century and grid identifier as numbers",
       [](GribRecord& r) {
         // The values differ from each other so that a swapped pair would show. Year of century
         // 100 is printed as it stands, next to century 19 further along, and the two level octets
         // join into 10 * 256 + 40 = 2600.
         test::put_u8(r.pds, 13, 100);
         test::put_u8(r.pds, 14, 1);
         test::put_u8(r.pds, 15, 2);
         test::put_u8(r.pds, 16, 6);
         test::put_u8(r.pds, 10, 112);
         test::put_u16(r.pds, 11, 10 * 256 + 40);
         test::put_u8(r.pds, 25, 19);
         test::put_u8(r.pds, 7, 255);
         test::put_u8(r.pds, 21, 7);
       },
       144, 73,
       "1 0 100 1 2 6 11 112 2600 144 73 0 19 255 90000 0 -90000 357500 2500 2500 \nTMP\n\n"
       "time?:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GribRecord r = test::sample_record();
    c.change(r);
    EXPECT_EQ(listing_of(r, c.nx, c.ny), c.expected);
  }
  // Both numbers exceed a signed 32-bit integer, and 6000000000 an unsigned one too, so narrowing
  // either on the way to the output would change the line.
  EXPECT_EQ(listing_of(test::sample_record(), 144, 73, 4000000000, 6000000000),
            "4000000000 6000000000 96 3 18 0 11 1 0 144 73 0 20 2 90000 0 -90000 357500 2500 2500 "
            "\nTMP\n\nanl:\n");
}

}  // namespace
}  // namespace dovix
