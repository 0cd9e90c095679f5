// The points of quasi-regular grids: the sum of the PL list, the rows of a Gaussian
// sub-area, and the lists that give no count.

#include "decode/grid/grid_points.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"

namespace dovix::test {
namespace {

TEST(GridPoints, SubareaRowsHoldThePointsBetweenTheLongitudes) {
  struct Case {
    std::int64_t circle, first, last, points;
  };
  const Case cases[] = {
      {20, 36233, 46185, 0},    // points every 18 degrees: 36 and 54 lie outside
      {40, 36233, 46185, 1},    // every 9 degrees: 45
      {360, 36233, 46185, 10},  // every degree: 37 to 46
      {8, -30000, 45000, 2},    // across 0: 0 and 45 (the last one at the edge)
      {192, 0, 358125, 192},    // a whole circle of 1.875 degrees
      {7, 0, 51429, 2},         // 360/7 = 51.42857 degrees, rounded up in the GDS
      {7, 0, 51428, 1},         // a longitude 0.57 millidegrees short leaves it out
      {7, 51429, 102857, 0},    // 51.42857 lies before 51.429 and 102.85714 past 102.857
      {4, 0, 360000, 4},        // 0 and 360 are one point: never more than the circle
      {0, 0, 10000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(subarea_row_points(c.circle, c.first, c.last), c.points)
        << c.circle << " " << c.first << " " << c.last;
  }
}

GribRecord reduced(const Octets& gds, std::size_t values,
                   std::optional<std::vector<bool>> bits = {}) {
  GribRecord r;
  r.gds = gds;
  if (bits) r.bms = make_bms(*bits);
  r.bds = make_bds(std::vector<std::uint64_t>(values, 5), BdsFields{});
  return r;
}

// A constant field (0 bits per value: no count of values) on `gds`.
GribRecord constant_field(const Octets& gds, std::optional<std::vector<bool>> bits = {}) {
  GribRecord r = reduced(gds, 0, std::move(bits));
  r.bds = make_bds({}, {.bits_per_value = 0});
  return r;
}

struct Case {
  std::string name;
  GribRecord record;
  std::int64_t nx, ny, nxny;
  GridRows rows;
  GridFault fault;
  std::string report;        // for record number 3
  std::int64_t missing = 0;  // of the nxny points, those the bitmap marks missing
};

std::vector<Case> cases() {
  const std::vector<unsigned> rows = {2, 4, 4, 2};
  const Octets latlon = quasi_regular_gds(latlon_gds(0, 0), rows);
  // Full circles of 20, 40 and 360 points, of which a sub-area from 36.233 to 46.185
  // degrees holds 0, 1 and 10.
  const Octets sub =
      quasi_regular_gds(gaussian_gds(0, 0, 2, 88572, 36233, -88572, 46185), {20, 40, 360});
  std::vector<Case> c;
  c.push_back(
      {"rows of 2, 4, 4, 2", reduced(latlon, 12), 65535, 4, 12, {4, 2, 4}, GridFault::none, ""});
  c.push_back({"BDS of 10 values",
               reduced(latlon, 10),
               65535,
               4,
               12,
               {4, 2, 4},
               GridFault::none,
               "grib header at record 3: two values of nxny 10 12\n"
               "   LEN 26 DataStart 11 UnusedBits 0 #Bits 12\n"});
  std::vector<bool> bits(12, true);
  bits[0] = bits[5] = bits[11] = false;
  c.push_back({"one bitmap bit per point",
               reduced(latlon, 9, bits),
               65535,
               4,
               12,
               {4, 2, 4},
               GridFault::none,
               "",
               3});
  c.push_back({"after two vertical coordinates",
               reduced(quasi_regular_gds(latlon_gds(0, 0), rows, 2), 12),
               65535,
               4,
               12,
               {4, 2, 4},
               GridFault::none,
               ""});
  for (const unsigned location : {0u, 255u}) {
    Octets gds = latlon;
    put_u8(gds, 5, location);
    c.push_back({"octet 5 = " + std::to_string(location) + ": the list at octet 33",
                 reduced(gds, 12),
                 65535,
                 4,
                 12,
                 {4, 2, 4},
                 GridFault::none,
                 ""});
  }
  {
    // Octet 5 names the first coordinate; the list follows the NV coordinates.
    Octets moved = quasi_regular_gds(latlon_gds(0, 0), {5, 6, 1, 0}, 0);
    put_u8(moved, 5, 29);  // a coordinate in octets 29-32, then the list at 33
    put_u8(moved, 4, 1);
    c.push_back({"octet 5 = 29 with one coordinate",
                 reduced(moved, 12),
                 65535,
                 4,
                 12,
                 {4, 0, 6},
                 GridFault::none,
                 ""});
  }
  c.push_back({"columns (ny 65535)",
               reduced(quasi_regular_gds(latlon_gds(0, 0), rows, 0, true), 12),
               4,
               65535,
               12,
               {4, 2, 4},
               GridFault::none,
               ""});
  {
    Octets gds = latlon;
    gds.resize(39);  // the list needs octets 33-40
    const GribRecord r = reduced(gds, 12);
    c.push_back(
        {"list one octet past the GDS", r, 65535, 4, 0, {}, GridFault::pl_list_past_gds, ""});
  }
  c.push_back({"list of no points",
               reduced(quasi_regular_gds(latlon_gds(0, 0), {0, 0}), 12),
               65535,
               2,
               0,
               {},
               GridFault::pl_list_empty,
               ""});
  c.push_back(
      {"Gaussian sub-area", reduced(sub, 11), 65535, 3, 11, {3, 0, 10}, GridFault::none, ""});
  {
    // A rotated reduced Gaussian grid (type 14) takes the same sub-area rule.
    Octets rotated = sub;
    put_u8(rotated, 6, 14);
    c.push_back({"rotated Gaussian sub-area",
                 reduced(rotated, 11),
                 65535,
                 3,
                 11,
                 {3, 0, 10},
                 GridFault::none,
                 ""});
  }
  std::vector<bool> sub_bits(11, true);
  sub_bits[3] = sub_bits[4] = false;
  c.push_back({"Gaussian sub-area with a bitmap",
               reduced(sub, 9, sub_bits),
               65535,
               3,
               11,
               {3, 0, 10},
               GridFault::none,
               "",
               2});
  // Values that the list adds up to make whole rows whatever Lo1 and Lo2 say (ecCodes'
  // count): 415 coded values and 5 missing points of a bitmap of the whole list, or 420
  // values.
  std::vector<bool> list_bits(420, true);
  for (const std::size_t k : {11u, 12u, 100u, 200u, 419u}) list_bits[k] = false;
  c.push_back({"Gaussian sub-area with a bitmap of the whole list",
               reduced(sub, 415, list_bits),
               65535,
               3,
               420,
               {3, 20, 360},
               GridFault::none,
               "",
               5});
  c.push_back({"Gaussian sub-area with the values of the whole list",
               reduced(sub, 420),
               65535,
               3,
               420,
               {3, 20, 360},
               GridFault::none,
               ""});
  c.push_back({"Gaussian sub-area with other values",
               reduced(sub, 50),
               65535,
               3,
               11,
               {3, 0, 10},
               GridFault::none,
               "grib header at record 3: two values of nxny 50 11\n"
               "   LEN 86 DataStart 11 UnusedBits 0 #Bits 12\n"});
  // 0 bits per value: no count of values, the longitudes alone make it a sub-area.
  c.push_back({"Gaussian sub-area, 0 bits per value",
               constant_field(sub),
               65535,
               3,
               11,
               {3, 0, 10},
               GridFault::none,
               ""});
  // Global by ecCodes' test: La1 and La2 the outermost Gaussian latitudes of N 2 (59.444),
  // Lo1 0, Lo2 360 less the step of the longest row.
  const Octets global =
      quasi_regular_gds(gaussian_gds(0, 0, 2, 59444, 0, -59444, 330000), {8, 12, 12, 8});
  c.push_back(
      {"global Gaussian grid", reduced(global, 40), 65535, 4, 40, {4, 8, 12}, GridFault::none, ""});
  c.push_back({"global Gaussian grid, 0 bits per value",
               constant_field(global),
               65535,
               4,
               40,
               {4, 8, 12},
               GridFault::none,
               ""});
  // 0 bits per value: only Lo2 decides. Within 0.001 degrees of 330 (360 less a step of
  // the longest row) the rows are whole; 2 millidegrees short it is a sub-area, and a row
  // of 12 holds floor(329998 * 12 / 360000) + 1 = 11 points.
  struct ShortLo2 {
    const char* name;
    int la2, lo2;
    std::vector<unsigned> pl;
    std::int64_t nxny;
    GridRows rows;
  };
  for (const ShortLo2& e : {
           ShortLo2{"Lo2 1 millidegree short: whole rows",
                    -59444,
                    329999,
                    {8, 12, 12, 8},
                    40,
                    {4, 8, 12}},
           ShortLo2{"Lo2 2 millidegrees short: a sub-area",
                    -59444,
                    329998,
                    {8, 12, 12, 8},
                    38,
                    {4, 8, 11}},
           // The latitudes take no part: a band of two rows keeps them whole.
           ShortLo2{"band of rows, Lo2 1 millidegree short: whole rows",
                    19876,
                    329999,
                    {8, 12},
                    20,
                    {2, 8, 12}},
       }) {
    const GribRecord r =
        constant_field(quasi_regular_gds(gaussian_gds(0, 0, 2, 59444, 0, e.la2, e.lo2), e.pl));
    c.push_back({std::string("Gaussian grid, ") + e.name, r, 65535,
                 static_cast<std::int64_t>(e.pl.size()), e.nxny, e.rows, GridFault::none, ""});
  }
  {
    // At 0 bits per value the bits of a bitmap are the count: the 40 the list adds up to
    // make whole rows whatever Lo2 says.
    std::vector<bool> constant_bits(40, true);
    constant_bits[3] = constant_bits[17] = false;
    const GribRecord r = constant_field(
        quasi_regular_gds(gaussian_gds(0, 0, 2, 59444, 0, -59444, 329998), {8, 12, 12, 8}),
        constant_bits);
    c.push_back({"Gaussian grid, Lo2 2 millidegrees short, 0 bits and a bitmap of the list",
                 r,
                 65535,
                 4,
                 40,
                 {4, 8, 12},
                 GridFault::none,
                 "",
                 2});
  }
  std::vector<bool> global_bits(40, true);
  for (const std::size_t k : {3u, 17u, 39u}) global_bits[k] = false;
  c.push_back({"global Gaussian grid with a bitmap",
               reduced(global, 37, global_bits),
               65535,
               4,
               40,
               {4, 8, 12},
               GridFault::none,
               "",
               3});
  c.push_back({"global Gaussian grid with a bitmap and fewer values",
               reduced(global, 20, global_bits),
               65535,
               4,
               40,
               {4, 8, 12},
               GridFault::none,
               "grib header at record 3: two values of nxny 23 40\n"
               "   LEN 41 DataStart 11 UnusedBits 0 #Bits 12\n",
               3});
  c.push_back({"global Gaussian grid with fewer values",
               reduced(global, 30),
               65535,
               4,
               40,
               {4, 8, 12},
               GridFault::none,
               "grib header at record 3: two values of nxny 30 40\n"
               "   LEN 56 DataStart 11 UnusedBits 0 #Bits 12\n"});
  {
    Octets gds = sub;
    put_u8(gds, 6, 0);  // lat/lon: no sub-area rule
    c.push_back({"lat/lon grid with the sub-area's count",
                 reduced(gds, 11),
                 65535,
                 3,
                 420,
                 {3, 20, 360},
                 GridFault::none,
                 "grib header at record 3: two values of nxny 11 420\n"
                 "   LEN 28 DataStart 11 UnusedBits 4 #Bits 12\n"});
  }
  return c;
}

TEST(GridPoints, QuasiRegularGrids) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const BufferedRecord record(c.record, 0xFF);
    testing::internal::CaptureStderr();
    const GridSize grid = grid_size(record.sections, coded_values(record.sections), 3, stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    EXPECT_TRUE(grid.quasi_regular);
    EXPECT_EQ(grid.fault, c.fault);
    EXPECT_EQ(grid.disagrees, !c.report.empty());
    EXPECT_EQ(grid.nx, c.nx);
    EXPECT_EQ(grid.ny, c.ny);
    EXPECT_EQ(grid.nxny, c.nxny);
    if (c.fault != GridFault::none) continue;
    EXPECT_EQ(grid.present, c.nxny - c.missing);
    EXPECT_EQ(grid.rows.rows, c.rows.rows);
    EXPECT_EQ(grid.rows.shortest, c.rows.shortest);
    EXPECT_EQ(grid.rows.longest, c.rows.longest);
    EXPECT_EQ(dump_nx(grid), c.nxny);
    EXPECT_EQ(dump_ny(grid), 1);
  }
}

}  // namespace
}  // namespace dovix::test
