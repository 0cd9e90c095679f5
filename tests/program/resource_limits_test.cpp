// A small file must not make a run take gigabytes or minutes: grids beyond what a GRIB
// record can hold are refused when their values are needed, and listed otherwise.

#include <gtest/gtest.h>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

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
  // 65534 x 65534 points (16 GiB of values) from 70 octets; 2^29 - 1 is the limit (65535
  // would make the grid quasi-regular).
  write_file(path,
             concat({constant_field(2048, 65534).bytes(), constant_field(65534, 65534).bytes()}));
  const std::string message =
      "record 2: 4294705156 grid points, more than a GRIB record can hold\n";

  ProgramResult r = run_dovix({path, "-s"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 2), "1:");

  r = run_dovix({path, "-V"});
  EXPECT_EQ(r.err, message);
  EXPECT_EQ(r.status, 8);
  // The first record, within the limit, was listed in full before the refusal.
  EXPECT_NE(r.out.find("min/max data 1 1  num bits 0"), std::string::npos);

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

TEST(ResourceLimits, TheLimitItselfIsAllowed) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, constant_field(2048, 65534).bytes());  // 134213632 points
  const ProgramResult r = run_dovix({path, "-V"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("nxny 134213632"), std::string::npos);
  EXPECT_NE(r.out.find("min/max data 1 1  num bits 0"), std::string::npos);
}

}  // namespace
}  // namespace dovix::test
