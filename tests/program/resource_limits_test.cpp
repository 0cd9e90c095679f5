// A small file must not make a run take gigabytes or minutes: grids beyond what a GRIB
// record can hold are refused when their values are needed, and listed otherwise.

#include <gtest/gtest.h>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// The -V listing of a constant_field of 2048 x 65534 points, a large grid within the limit
// (ny 65535 would make the grid quasi-regular).
const std::string kLargeListing =
    "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
    "  timerange 0 P1 0 P2 0  nx 2048 ny 65534 GDS grid 0 num_in_ave 0 missing 0\n"
    "  center 7 subcenter 0 process 80\n"
    "  latlon: lat  90.000000 to -90.000000 by 2.500000  nxny 134213632\n"
    "          long 0.000000 to 357.500000 by 2.500000, (2048 x 65534) scan 0 bdsgrid 1\n\n"
    "  min/max data 1 1  num bits 0  BDS_Ref 1  DecScale 0 BinScale 0\n\n";

GribRecord constant_field(int nx, int ny) {
  GribRecord r;
  r.gds = latlon_gds(nx, ny);
  BdsFields f;
  f.bits_per_value = 0;
  f.reference = 1.0;
  r.bds = make_bds({}, f);
  return r;
}

TEST(ResourceLimits, HugeGridsAreRefusedOnlyWhenTheirValuesAreNeeded) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  // 65534 x 65534 points (16 GiB of values) from 70 octets; 2^29 - 1 is the limit.
  write_file(path,
             concat({constant_field(2048, 65534).bytes(), constant_field(65534, 65534).bytes()}));
  const std::string message =
      "record 2: 4294705156 grid points, more than a GRIB record can hold\n";

  const std::string second = std::to_string(constant_field(2048, 65534).bytes().size());
  ProgramResult r = run_dovix({path, "-s"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1:0:d=96031800:TMP:sfc:anl:NAve=0\n2:" + second + ":d=96031800:TMP:sfc:anl:NAve=0\n");

  r = run_dovix({path, "-V"});
  EXPECT_EQ(r.err, message);
  EXPECT_EQ(r.status, 8);
  // The first record, within the limit, was listed in full before the refusal; of the
  // second, the lines that need no values.
  EXPECT_EQ(r.out,
            kLargeListing + "rec 2:" + second +
                ":date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
                "  timerange 0 P1 0 P2 0  nx 65534 ny 65534 GDS grid 0 num_in_ave 0 missing 0\n"
                "  center 7 subcenter 0 process 80\n"
                "  latlon: lat  90.000000 to -90.000000 by 2.500000  nxny 4294705156\n"
                "          long 0.000000 to 357.500000 by 2.500000, (65534 x 65534) scan 0 "
                "bdsgrid 1\n\n");

  r = run_dovix({path, "-d", "2", "-nh", "-o", dir.file("d")});
  EXPECT_EQ(r.err, message);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(read_file(dir.file("d")), Octets{});

  // -grib copies the record's octets without unpacking: no limit applies.
  r = run_dovix({path, "-d", "2", "-grib", "-o", dir.file("d")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("d")), constant_field(65534, 65534).bytes());

  // One row of points past the limit is refused as well.
  write_file(path, constant_field(8193, 65534).bytes());  // 536920062 points
  r = run_dovix({path, "-V"});
  EXPECT_EQ(r.err, "record 1: 536920062 grid points, more than a GRIB record can hold\n");
  EXPECT_EQ(r.status, 8);
}

TEST(ResourceLimits, LargeGridsWithinTheLimitAreAllowed) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, constant_field(2048, 65534).bytes());  // 134213632 points
  const ProgramResult r = run_dovix({path, "-V"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kLargeListing);
}

}  // namespace
}  // namespace dovix::test
