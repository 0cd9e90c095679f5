/*
 * Checks the multi-line description of a record: the inventory line, the centre line, the grid
 * geometry and the line with the value range and scaling. The printers write to one stream in a
 * fixed order, and the sample test runs them as a block while the other tests capture one printer
 * alone. Grid cases build a GDS octet by octet, print it and compare the complete text, including
 * the empty line that closes the grid part. Values are handed in by the tests, not unpacked from
 * the BDS, so the range shown and the scaling shown are independent inputs.
 */
#include "inventory/very_verbose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "inventory/inventory_lines.h"
#include "inventory/listing_fixture.h"
#include "support/grib_builder.h"

namespace dovix {
namespace {

using test::GribRecord;

// As a float this is the single nearest to 9.999e20, not the exact number, so a test for missing
// has to allow a tolerance.
constexpr float kMissing = 9.999e20f;

// The grid size is taken from the arguments, and nxny is their product, as in 73 * 37 = 2701. A
// caller that changes the dimensions in the GDS has to pass the same ones here.
std::string grid_summary_of(const GribRecord& record, std::int64_t nx, std::int64_t ny) {
  const test::BufferedRecord split(record);
  const GridSize grid{.nx = nx, .ny = ny, .nxny = nx * ny};
  return test::captured([&](std::FILE* out) { print_grid_summary(out, split.sections, grid); });
}

// The count comes from the vector, so an empty one asks for a range over zero values, and its data
// pointer may then be null.
std::string value_summary_of(const GribRecord& record, const std::vector<float>& values) {
  const test::BufferedRecord split(record);
  return test::captured([&](std::FILE* out) {
    print_value_summary(out, split.sections, values.data(),
                        static_cast<std::int64_t>(values.size()));
  });
}

TEST(VeryVerbose, SampleRecord) {
  const test::BufferedRecord split(test::sample_record());
  const GridSize grid{.nx = 144, .ny = 73, .nxny = 10512};
  // The sample's values run from 200.5 to 310.2.
  const std::vector<float> values = {250.0f, 200.5f, 310.2f, 280.1f};
  // The calls must keep this order to give the text below. The first empty line is written by
  // print_grid_summary and the last one by end_verbose_block; print_value_summary ends its own
  // line but adds no empty one.
  const std::string text = test::captured([&](std::FILE* out) {
    print_verbose_lines(out, split.sections, 1, 0, grid);
    print_grid_summary(out, split.sections, grid);
    print_value_summary(out, split.sections, values.data(), 4);
    end_verbose_block(out);
  });
  EXPECT_EQ(text,
            "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
            "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n"
            "  center 7 subcenter 0 process 80\n"
            "  latlon: lat  90.000000 to -90.000000 by 2.500000  nxny 10512\n"
            "          long 0.000000 to 357.500000 by 2.500000, (144 x 73) scan 0 bdsgrid 1\n"
            "\n"
            "  min/max data 200.5 310.2  num bits 12  BDS_Ref 2005  DecScale 1 BinScale 0\n"
            "\n");
}

TEST(VeryVerbose, GridDescriptions) {
  struct Case {
    const char* what;
    std::function<void(GribRecord&)> change;
    std::int64_t nx, ny;
    std::string expected;
  };
  const std::string centre_line = "  center 7 subcenter 0 process 80\n";
  const std::vector<Case> cases = {
      {"centre, subcentre and process as found; no GDS",
       [](GribRecord& r) {
         r.gds.reset();
         test::put_u8(r.pds, 5, 98);
         test::put_u8(r.pds, 26, 255);
         test::put_u8(r.pds, 6, 141);
       },
       10512, 1, "  center 98 subcenter 255 process 141\n\n"},
      {"a grid type that is not described (gnomonic)",
       [](GribRecord& r) { test::put_u8(*r.gds, 6, 2); }, 144, 73, centre_line + "\n"},
      {"increments not given (all ones) and signed coordinates",
       [](GribRecord& r) {
         // An increment of -32767 in sign and magnitude is the sign bit plus 15 ones, 0xFFFF,
         // which is the pattern for an increment that isn't given.
         r.gds = test::latlon_gds(73, 37, -90000, -180000, 90000, 180000, -32767, -32767, 64);
       },
       73, 37,
       centre_line +
           "  latlon: lat  -90.000000 to 90.000000 by not given  nxny 2701\n"
           "          long -180.000000 to 180.000000 by not given, (73 x 37) scan 64 bdsgrid 1\n"
           "\n"},
      {"only all ones is not given: 0x7F 0xFF and 0xFF 0xFE are increments",
       [](GribRecord& r) {
         // Octets 24-25 hold the longitude increment and 26-27 the latitude one, while the text
         // shows latitude first. 0x7FFF is 32767, shown as 32.767, and 0xFFFE is the sign bit with
         // 32766, shown as -32.766.
         test::put_u16(*r.gds, 24, 0x7FFF);
         test::put_u16(*r.gds, 26, 0xFFFE);
       },
       144, 73,
       centre_line +
           "  latlon: lat  90.000000 to -90.000000 by -32.766000  nxny 10512\n"
           "          long 0.000000 to 357.500000 by 32.767000, (144 x 73) scan 0 bdsgrid 1\n"
           "\n"},
      {"a Gaussian longitude increment not given; octets 26-27 are no increment there",
       [](GribRecord& r) {
         r.gds = test::gaussian_gds(192, 96, 48);
         // In a Gaussian GDS octets 26-27 count latitude circles, so all ones there must not bring
         // a "not given" into the latitude line.
         test::put_u16(*r.gds, 24, 0xFFFF);
         test::put_u16(*r.gds, 26, 0xFFFF);
       },
       192, 96,
       centre_line +
           "  gaussian: lat  88.572000 to -88.572000\n"
           "            long 0.000000 to 358.125000 by not given, (192 x 96) scan 0 bdsgrid 1\n"
           "\n"},
      {"spherical harmonic coefficients are not grid-point values",
       [](GribRecord& r) { r.bds[3] = static_cast<std::uint8_t>(r.bds[3] | 0x80); }, 144, 73,
       centre_line +
           "  latlon: lat  90.000000 to -90.000000 by 2.500000  nxny 10512\n"
           "          long 0.000000 to 357.500000 by 2.500000, (144 x 73) scan 0 bdsgrid 0\n"
           "\n"},
      {"Gaussian latitudes have no increment",
       [](GribRecord& r) { r.gds = test::gaussian_gds(192, 96, 48); }, 192, 96,
       centre_line +
           "  gaussian: lat  88.572000 to -88.572000\n"
           "            long 0.000000 to 358.125000 by 1.875000, (192 x 96) scan 0 bdsgrid 1\n"
           "\n"},
      {"polar stereographic, north pole",
       [](GribRecord& r) {
         // Latitudes, longitudes and the orientation are stored in thousandths of a degree, so
         // -20826 prints as -20.826000. Dx and Dy are printed as stored, without scaling.
         r.gds =
             test::polar_stereographic_gds(65, 65, -20826, -125000, -80000, 381000, 381000, false);
       },
       65, 65,
       centre_line + "  polar stereo: Lat1 -20.826000 Long1 -125.000000 Orient -80.000000\n"
                     "     north pole (65 x 65) Dx 381000 Dy 381000 scan 64\n"
                     "\n"},
      {"polar stereographic, south pole",
       [](GribRecord& r) {
         // The final argument sets the scanning mode to 0; the north pole case leaves it out and
         // gets 64. Unequal dimensions, 53 and 57, show up a swap of nx and ny.
         r.gds =
             test::polar_stereographic_gds(53, 57, 20826, 145000, 100000, 190500, 190500, true, 0);
       },
       53, 57,
       centre_line + "  polar stereo: Lat1 20.826000 Long1 145.000000 Orient 100.000000\n"
                     "     south pole (53 x 57) Dx 190500 Dy 190500 scan 0\n"
                     "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh sample for each case keeps one change from leaking into the next.
    GribRecord r = test::sample_record();
    c.change(r);
    EXPECT_EQ(grid_summary_of(r, c.nx, c.ny), c.expected);
  }
}

// The IBM single for `value` at GDS octets `octet` to `octet` + 3.
void put_ibm(test::Octets& gds, int octet, double value) {
  const auto ibm = test::ibm_octets(value);
  // Octets count from 1 and the array from 0, so the first byte lands exactly on `octet`. The
  // numbers used in the tests, such as 12.5, -7.25 and 0.75, have exact IBM forms, so their
  // printed text needs no tolerance.
  for (int i = 0; i < 4; ++i) test::put_u8(gds, octet + i, ibm[static_cast<std::size_t>(i)]);
}

// A GDS of `length` octets, of grid `type` and nx x ny points, every other octet zero.
test::Octets gds_of_type(int length, int type, int nx, int ny) {
  // Octet n is element n - 1. A field that a test doesn't set stays zero and prints as 0, or as
  // "north pole" where the flag is a pole bit.
  test::Octets gds(static_cast<std::size_t>(length), 0);
  test::put_u8(gds, 6, static_cast<unsigned>(type));
  test::put_u16(gds, 7, static_cast<unsigned>(nx));
  test::put_u16(gds, 9, static_cast<unsigned>(ny));
  return gds;
}

// Octets 7-32 of the regional lat/lon and the N48 Gaussian grids below, for the rotated
// and stretched types that keep them, in a GDS of `length` octets.
test::Octets transformed_latlon(int type, int length) {
  test::Octets gds = test::latlon_gds(221, 201, -5000, -5000, 5000, 6000, 50, 50, 64);
  // Growing the section fills the pole blocks with zeros until put_pole writes them; a smaller
  // length cuts the section instead. The type is set last because latlon_gds writes one of its
  // own.
  gds.resize(static_cast<std::size_t>(length), 0);
  test::put_u8(gds, 6, static_cast<unsigned>(type));
  return gds;
}
test::Octets transformed_gaussian(int type, int length) {
  test::Octets gds = test::gaussian_gds(192, 96, 48);
  gds.resize(static_cast<std::size_t>(length), 0);
  test::put_u8(gds, 6, static_cast<unsigned>(type));
  return gds;
}

// A pole block: latitude and longitude in millidegrees at `octet`, an IBM single after.
void put_pole(test::Octets& gds, int octet, int lat, int lon, double number) {
  // The block takes ten octets: three for latitude, three for longitude and four for the number.
  // Placed at 33 it ends at 42, and a second one at 43 ends at 52, which is where the lengths 42
  // and 52 used below come from.
  test::put_signed24(gds, octet, lat);
  test::put_signed24(gds, octet + 3, lon);
  put_ibm(gds, octet + 6, number);
}

const std::string kCentreLine = "  center 7 subcenter 0 process 80\n";
// The numbers fit each other: from -5 to 6 degrees in steps of 0.05 is 220 steps or 221 points,
// from -5 to 5 is 200 steps or 201 points, and 221 * 201 = 44421.
const std::string kLatlonLines =
    "  latlon: lat  -5.000000 to 5.000000 by 0.050000  nxny 44421\n"
    "          long -5.000000 to 6.000000 by 0.050000, (221 x 201) scan 64 bdsgrid 1\n";
// 191 steps of 1.875 degrees lead from 0 to 358.125, which gives the 192 points of a circle.
const std::string kGaussianLines =
    "  gaussian: lat  88.572000 to -88.572000\n"
    "            long 0.000000 to 358.125000 by 1.875000, (192 x 96) scan 0 bdsgrid 1\n";

// Holds its own copy of the GDS, so a section may be edited further after it has been put in a
// case.
struct GdsCase {
  const char* what;
  test::Octets gds;
  std::int64_t nx, ny;
  std::string grid_lines;  // between the centre line and the closing empty line
};

// Just the GDS of the sample is replaced; PDS and BDS stay, which is why the centre line and
// "bdsgrid 1" are the same in these cases.
void expect_grid_lines(const std::vector<GdsCase>& cases) {
  for (const GdsCase& c : cases) {
    SCOPED_TRACE(c.what);
    GribRecord r = test::sample_record();
    r.gds = c.gds;
    EXPECT_EQ(grid_summary_of(r, c.nx, c.ny), kCentreLine + c.grid_lines + "\n");
  }
}

// Fields placed by the octet numbers of the GRIB edition 1 layouts of each grid type.
TEST(VeryVerbose, EveryGridTypeDescribed) {
  // Latitudes and longitudes come in pairs at 11 and 14, then 18 and 21, with Latin at 24. Di and
  // Dj stand after the scanning mode, at 29 and 32, so Dj ends at octet 34. They print as stored,
  // while the angles are divided by 1000.
  test::Octets mercator = gds_of_type(42, 1, 120, 81);
  test::put_signed24(mercator, 11, -20000);
  test::put_signed24(mercator, 14, 100000);
  test::put_u8(mercator, 17, 0x80);
  test::put_signed24(mercator, 18, 30000);
  test::put_signed24(mercator, 21, -160000);
  test::put_signed24(mercator, 24, 20000);
  test::put_u8(mercator, 28, 64);
  test::put_signed24(mercator, 29, 88000);
  test::put_signed24(mercator, 32, 75000);

  // Dx and Dy differ, as do the two Latin values, so reading one field for the other changes the
  // text. Octet 27 is left zero, which gives "north pole"; its top bit selects the south pole in
  // the copy below.
  test::Octets lambert = gds_of_type(42, 3, 93, 65);
  test::put_signed24(lambert, 11, 12190);
  test::put_signed24(lambert, 14, -133459);
  test::put_u8(lambert, 17, 0x88);
  test::put_signed24(lambert, 18, -95000);
  test::put_signed24(lambert, 21, 81271);
  test::put_signed24(lambert, 24, 40635);
  test::put_u8(lambert, 28, 64);
  test::put_signed24(lambert, 29, 25000);
  test::put_signed24(lambert, 32, 35000);
  test::put_signed24(lambert, 35, -90000);  // the southern pole, not described
  // The copy is taken once the shared fields are in place, so the southern case differs only in
  // the pole flag and the two Latin values.
  test::Octets lambert_south = lambert;
  test::put_u8(lambert_south, 27, 0x80);
  test::put_signed24(lambert_south, 29, -30000);
  test::put_signed24(lambert_south, 32, -60000);

  test::Octets rotated_latlon = transformed_latlon(10, 42);
  put_pole(rotated_latlon, 33, -40000, 10000, 12.5);
  test::Octets rotated_gaussian = transformed_gaussian(14, 42);
  put_pole(rotated_gaussian, 33, -35000, 15000, -7.25);
  // A type that is stretched without being rotated keeps its stretching block at 33, the place
  // where the rotated types have their rotation. The type number alone decides how those ten
  // octets are read.
  test::Octets stretched_latlon = transformed_latlon(20, 42);
  put_pole(stretched_latlon, 33, 45250, -7500, 2.5);
  test::Octets stretched_gaussian = transformed_gaussian(24, 42);
  put_pole(stretched_gaussian, 33, 90000, 0, 0.75);
  // With both transformations the rotation comes first, at 33, and the stretching moves to 43. The
  // rotation line is expected even for an angle of zero.
  test::Octets stretched_rotated_latlon = transformed_latlon(30, 52);
  put_pole(stretched_rotated_latlon, 33, -40000, 10000, 0.0);
  put_pole(stretched_rotated_latlon, 43, 45000, -180000, 3.0);
  test::Octets stretched_rotated_gaussian = transformed_gaussian(34, 52);
  put_pole(stretched_rotated_gaussian, 33, -90000, 0, 90.0);
  put_pole(stretched_rotated_gaussian, 43, -45000, 5500, 1.0);
  test::Octets rotated_not_given = transformed_latlon(10, 42);
  // Octets 24-25 of the rotated type keep the meaning they have in a plain lat/lon grid, so all
  // ones must read "not given" here too.
  test::put_u16(rotated_not_given, 24, 0xFFFF);
  put_pole(rotated_not_given, 33, -40000, 10000, 0.0);

  // J, K and M are 63, 64 and 65, close together but distinct. J and K sit at octets 7 and 9,
  // where other types keep nx and ny, and M at octet 11, where they keep a latitude.
  test::Octets harmonics = gds_of_type(32, 50, 63, 64);
  test::put_u16(harmonics, 11, 65);
  test::put_u8(harmonics, 13, 1);
  test::put_u8(harmonics, 14, 2);
  test::put_u8(harmonics, 28, 0xFF);  // reserved: no scanning mode

  // The dx and dy fields take three octets each, while Xp, Yp, Xo and Yo take two, so Yo ends at
  // octet 38. The orientation is in thousandths of a degree, 180000 giving 180.000000, but Nr is
  // printed as stored.
  test::Octets space_view = gds_of_type(44, 90, 72, 37);
  test::put_signed24(space_view, 11, -1500);
  test::put_signed24(space_view, 14, -75250);
  test::put_u8(space_view, 17, 0x80);
  test::put_u24(space_view, 18, 1800);
  test::put_u24(space_view, 21, 1700);
  test::put_u16(space_view, 24, 36);
  test::put_u16(space_view, 26, 18);
  test::put_u8(space_view, 28, 64);
  test::put_u24(space_view, 29, 180000);
  test::put_u24(space_view, 32, 6610700);
  test::put_u16(space_view, 35, 3);
  test::put_u16(space_view, 37, 4);

  expect_grid_lines({
      {"Mercator", mercator, 120, 81,
       "  mercator: lat  -20.000000 to 30.000000  Latin 20.000000\n"
       "            long 100.000000 to -160.000000, (120 x 81) Di 88000 Dj 75000 scan 64\n"},
      {"Lambert conformal, north pole", lambert, 93, 65,
       "  lambert: Lat1 12.190000 Long1 -133.459000 LoV -95.000000 Latin1 25.000000 "
       "Latin2 35.000000\n"
       "     north pole (93 x 65) Dx 81271 Dy 40635 scan 64\n"},
      {"Lambert conformal, south pole", lambert_south, 93, 65,
       "  lambert: Lat1 12.190000 Long1 -133.459000 LoV -95.000000 Latin1 -30.000000 "
       "Latin2 -60.000000\n"
       "     south pole (93 x 65) Dx 81271 Dy 40635 scan 64\n"},
      {"rotated lat/lon", rotated_latlon, 221, 201,
       kLatlonLines + "  rotated: south pole lat -40.000000 long 10.000000 angle 12.500000\n"},
      {"rotated lat/lon, longitude increment not given", rotated_not_given, 221, 201,
       "  latlon: lat  -5.000000 to 5.000000 by 0.050000  nxny 44421\n"
       "          long -5.000000 to 6.000000 by not given, (221 x 201) scan 64 bdsgrid 1\n"
       "  rotated: south pole lat -40.000000 long 10.000000 angle 0.000000\n"},
      {"rotated Gaussian", rotated_gaussian, 192, 96,
       kGaussianLines + "  rotated: south pole lat -35.000000 long 15.000000 angle -7.250000\n"},
      {"stretched lat/lon", stretched_latlon, 221, 201,
       kLatlonLines + "  stretched: pole lat 45.250000 long -7.500000 factor 2.5\n"},
      {"stretched Gaussian", stretched_gaussian, 192, 96,
       kGaussianLines + "  stretched: pole lat 90.000000 long 0.000000 factor 0.75\n"},
      {"stretched and rotated lat/lon: the stretching follows the rotation",
       stretched_rotated_latlon, 221, 201,
       kLatlonLines + "  rotated: south pole lat -40.000000 long 10.000000 angle 0.000000\n" +
           "  stretched: pole lat 45.000000 long -180.000000 factor 3\n"},
      {"stretched and rotated Gaussian", stretched_rotated_gaussian, 192, 96,
       kGaussianLines + "  rotated: south pole lat -90.000000 long 0.000000 angle 90.000000\n" +
           "  stretched: pole lat -45.000000 long 5.500000 factor 1\n"},
      {"spherical harmonics", harmonics, 63, 64,
       "  spherical harmonics: J 63 K 64 M 65 type 1 mode 2\n"},
      {"space view", space_view, 72, 37,
       "  space view: Lap -1.500000 Lop -75.250000 Orient 180.000000 Nr 6610700\n"
       "     (72 x 37) dx 1800 dy 1700 Xp 36 Yp 18 Xo 3 Yo 4 scan 64\n"},
  });
}

// A GDS shorter than its type's fields: the octets after it belong to the next section,
// so a line whose fields lie past the GDS is left out; octets 7-28 are read as ever.
TEST(VeryVerbose, FieldsPastTheGdsAreLeftOut) {
  // Each GDS is cut short after its fields are written (the writers grow a section).
  test::Octets rotated_latlon = transformed_latlon(10, 42);
  put_pole(rotated_latlon, 33, -40000, 10000, 12.5);
  // The rotation angle fills octets 39 to 42, so a GDS of 41 octets lacks its last one. The whole
  // rotation line goes, though latitude and longitude would still fit.
  rotated_latlon.resize(41);
  test::Octets stretched_rotated_gaussian = transformed_gaussian(34, 52);
  put_pole(stretched_rotated_gaussian, 33, -90000, 0, 90.0);
  put_pole(stretched_rotated_gaussian, 43, -45000, 5500, 1.0);
  // Octet 52 is the last of the stretching factor. Cutting it drops the stretching line and leaves
  // the rotation, which ends at 42, so each block is judged by its own end.
  stretched_rotated_gaussian.resize(51);
  test::Octets mercator = gds_of_type(42, 1, 120, 81);
  test::put_signed24(mercator, 29, 88000);
  test::put_signed24(mercator, 32, 75000);
  // One octet short of Dj, which fills 32 to 34. Mercator has no part that stands alone, so its
  // entire description is left out and the centre line is followed by the empty line.
  mercator.resize(33);
  test::Octets space_view = gds_of_type(44, 90, 72, 37);
  test::put_u16(space_view, 37, 4);
  // Yo fills octets 37 and 38, so one octet of it is gone and the space view description is
  // dropped as a whole.
  space_view.resize(37);
  expect_grid_lines({
      {"rotated lat/lon of 41 octets: no rotation", rotated_latlon, 221, 201, kLatlonLines},
      {"rotated lat/lon of 32 octets", transformed_latlon(10, 32), 221, 201, kLatlonLines},
      {"stretched Gaussian of 32 octets", transformed_gaussian(24, 32), 192, 96, kGaussianLines},
      {"stretched and rotated Gaussian of 51 octets: the rotation only", stretched_rotated_gaussian,
       192, 96,
       kGaussianLines + "  rotated: south pole lat -90.000000 long 0.000000 angle 90.000000\n"},
      {"Mercator of 33 octets", mercator, 120, 81, ""},
      {"Lambert conformal of 32 octets", gds_of_type(32, 3, 93, 65), 93, 65, ""},
      {"space view of 37 octets", space_view, 72, 37, ""},
  });
}

TEST(VeryVerbose, MinimumAndMaximumLeaveOutTheMissingValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> values;
    const char* min_max;
  };
  // With nothing to count, the starting limits show through, the largest float as minimum and its
  // negative as maximum. 9.9985e20 is 5e16 away from 9.999e20 and is left out; 9.997e20 and
  // 1.0001e21 are 2e17 away and count. NaN drops out, while infinities take part. The numbers
  // print with six significant digits, so 123456.7 becomes 123457.
  const std::vector<Case> cases = {
      {{}, "3.40282e+38 -3.40282e+38"},
      {{kMissing, kMissing}, "3.40282e+38 -3.40282e+38"},
      {{kMissing, 5.0f, -3.0f, kMissing}, "-3 5"},
      {{7.0f}, "7 7"},
      // Within 0.01% of 9.999e20 (9.999e16) a value counts as missing, whatever its origin.
      {{1.0f, 9.9985e20f, 9.9995e20f}, "1 1"},
      {{1.0f, 9.997e20f, 1.0001e21f}, "1 1.0001e+21"},
      {{nan, 2.0f, nan}, "2 2"},
      {{inf, 1.0f, -inf}, "-inf inf"},
      // Less-or-equal for the minimum, greater for the maximum: -0 then 0 gives "0 -0".
      {{-0.0f, 0.0f}, "0 -0"},
      {{3.4028235e38f, -3.4028235e38f}, "-3.40282e+38 3.40282e+38"},
      {{1.0e-30f, 123456.7f}, "1e-30 123457"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min_max);
    EXPECT_EQ(value_summary_of(test::sample_record(), c.values),
              std::string("  min/max data ") + c.min_max +
                  "  num bits 12  BDS_Ref 2005  DecScale 1 BinScale 0\n");
  }
}

TEST(VeryVerbose, ValueLineShowsTheStoredScaling) {
  GribRecord r = test::sample_record();
  // The decimal scale is signed and sits in PDS octets 27-28, whereas the bit count, binary scale
  // and reference come from the BDS.
  test::put_signed16(r.pds, 27, -2);
  test::BdsFields f;
  // With zero bits each value equals the scaled reference: -40.25 / 10^-2 = -4025, which is what
  // the test passes as data. The binary scale of -6 then has nothing to act on but must still be
  // printed.
  f.bits_per_value = 0;
  f.binary_scale = -6;
  f.reference = -40.25;
  r.bds = test::make_bds({}, f);
  EXPECT_EQ(value_summary_of(r, {-4025.0f, -4025.0f}),
            "  min/max data -4025 -4025  num bits 0  BDS_Ref -40.25  DecScale -2 BinScale -6\n");
}

}  // namespace
}  // namespace dovix
