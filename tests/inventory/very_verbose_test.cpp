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

constexpr float kMissing = 9.999e20f;

std::string grid_summary_of(const GribRecord& record, std::int64_t nx, std::int64_t ny) {
  const test::SplitRecord split(record);
  const GridSize grid{.nx = nx, .ny = ny, .nxny = nx * ny};
  return test::captured([&](std::FILE* out) { print_grid_summary(out, split.sections(), grid); });
}

std::string value_summary_of(const GribRecord& record, const std::vector<float>& values) {
  const test::SplitRecord split(record);
  return test::captured([&](std::FILE* out) {
    print_value_summary(out, split.sections(), values.data(),
                        static_cast<std::int64_t>(values.size()));
  });
}

TEST(VeryVerbose, SampleRecord) {
  const test::SplitRecord split(test::sample_record());
  const GridSize grid{.nx = 144, .ny = 73, .nxny = 10512};
  // The sample's values run from 200.5 to 310.2.
  const std::vector<float> values = {250.0f, 200.5f, 310.2f, 280.1f};
  const std::string text = test::captured([&](std::FILE* out) {
    print_verbose_lines(out, split.sections(), 1, 0, grid);
    print_grid_summary(out, split.sections(), grid);
    print_value_summary(out, split.sections(), values.data(), 4);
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
      {"a grid type that is not described", [](GribRecord& r) { test::put_u8(*r.gds, 6, 3); }, 144,
       73, centre_line + "\n"},
      {"increments not given (all ones) and signed coordinates",
       [](GribRecord& r) {
         r.gds = test::latlon_gds(73, 37, -90000, -180000, 90000, 180000, -32767, -32767, 64);
       },
       73, 37,
       centre_line +
           "  latlon: lat  -90.000000 to 90.000000 by -32.767000  nxny 2701\n"
           "          long -180.000000 to 180.000000 by -32.767000, (73 x 37) scan 64 bdsgrid 1\n"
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
         r.gds =
             test::polar_stereographic_gds(65, 65, -20826, -125000, -80000, 381000, 381000, false);
       },
       65, 65,
       centre_line + "  polar stereo: Lat1 -20.826000 Long1 -125.000000 Orient -80.000000\n"
                     "     north pole (65 x 65) Dx 381000 Dy 381000 scan 64\n"
                     "\n"},
      {"polar stereographic, south pole",
       [](GribRecord& r) {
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
    GribRecord r = test::sample_record();
    c.change(r);
    EXPECT_EQ(grid_summary_of(r, c.nx, c.ny), c.expected);
  }
}

TEST(VeryVerbose, MinimumAndMaximumLeaveOutTheMissingValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> values;
    const char* min_max;
  };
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
  test::put_signed16(r.pds, 27, -2);
  test::BdsFields f;
  f.bits_per_value = 0;
  f.binary_scale = -6;
  f.reference = -40.25;
  r.bds = test::make_bds({}, f);
  EXPECT_EQ(value_summary_of(r, {-4025.0f, -4025.0f}),
            "  min/max data -4025 -4025  num bits 0  BDS_Ref -40.25  DecScale -2 BinScale -6\n");
}

}  // namespace
}  // namespace dovix
