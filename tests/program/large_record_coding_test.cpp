// A record past 16 MiB, framed by the large-record coding: a 0.1-degree global field at
// 24 bits (3600 x 1801 points, 19450908 octets) between two short records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

constexpr int nx = 3600;
constexpr int ny = 1801;

// The packed integer of point i: every 24-bit value is exact as a single.
std::uint64_t packed(std::size_t i) {
  return (i * 40503u) & 0xFFFFFF;
}

// A PDS of 52 octets, as ECMWF's local extension makes it, puts the BDS at record offset
// 92.
GribRecord long_pds_record(int columns, int rows, int bits, int extra_octets) {
  GribRecord r;
  r.pds = default_pds(52);
  r.gds = latlon_gds(columns, rows, 90000, 0, -90000, 359900, 100, 100);
  std::vector<std::uint64_t> ints(static_cast<std::size_t>(columns) * rows);
  for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = packed(i) >> (24 - bits);
  r.bds = make_bds(ints, {.bits_per_value = bits, .extra_octets = extra_octets});
  return r;
}

Octets ieee_single(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

TEST(LargeRecordCoding, SmallLargeSmallFileIsFramedCopiedAndDecoded) {
  // 79 x 13 values of 8 bits: a BDS of 1038 octets, 1134 in all.
  const Octets small = long_pds_record(79, 13, 8, 0).bytes();
  ASSERT_EQ(small.size(), 1134u);
  GribRecord big = long_pds_record(nx, ny, 24, 1);  // BDS of 11 + 19450800 + 1 octets
  big.large_record_coding = true;
  const Octets large = big.bytes();
  ASSERT_EQ(large.size(), 19450908u);
  // The octets ecCodes writes for this length: 162091 units, stored BDS length 16.
  ASSERT_EQ(Octets(large.begin() + 4, large.begin() + 7), (Octets{0x82, 0x79, 0x2B}));
  ASSERT_EQ(Octets(large.begin() + 92, large.begin() + 95), (Octets{0, 0, 16}));

  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, concat({small, large, Octets(100, 0), small}));

  ProgramResult r = run_dovix({path, "-ppos"});
  EXPECT_EQ(r.out, "0\n1134\n19452142\n");
  EXPECT_EQ(r.status, 0);

  // A scan reads only the headers and end section of the large record.
  r = run_dovix({path, "-s"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "1:0:d=96031800:TMP:sfc:anl:NAve=0\n2:1134:d=96031800:TMP:sfc:anl:NAve=0\n"
            "3:19452142:d=96031800:TMP:sfc:anl:NAve=0\n");

  r = run_dovix({path, "-d", "2", "-grib", "-o", dir.file("copy")});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(read_file(dir.file("copy")) == large) << "the copy differs from the record";

  r = run_dovix({path, "-V", "-d", "2", "-ieee", "-nh", "-o", dir.file("values")});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("nxny 6483600\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  min/max data 0 1.67772e+07  num bits 24"), std::string::npos) << r.out;
  const Octets values = read_file(dir.file("values"));
  ASSERT_EQ(values.size(), std::size_t{nx} * ny * 4);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < std::size_t{nx} * ny; ++i) {
    const Octets expected = ieee_single(static_cast<float>(packed(i)));
    if (!std::equal(expected.begin(), expected.end(), values.begin() + 4 * i)) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);

  // The record after the 100 zero octets is found past the large one under -d as well.
  r = run_dovix({path, "-d", "3", "-text", "-o", dir.file("third")});
  EXPECT_EQ(r.status, 0);
  const Octets third = read_file(dir.file("third"));
  EXPECT_EQ(std::string(third.begin(), third.begin() + 6), "79 13\n");
}

TEST(LargeRecordCoding, LengthPastTheFileEndsThePositionListing) {
  GribRecord r = long_pds_record(79, 13, 8, 0);
  const Octets small = r.bytes();
  r.total_length = 0x800000 | 200;  // 200 x 120 - 50 + 4 octets: past the file
  r.bds_length = 50;
  TempDir dir;
  write_file(dir.file("f.grb"), concat({small, r.bytes()}));
  const ProgramResult p = run_dovix({dir.file("f.grb"), "-ppos"});
  EXPECT_EQ(p.out, "0\n");
  EXPECT_EQ(p.err,
            "record 2 at byte 1134: large-record length 23954 goes past the end of the file\n");
  EXPECT_EQ(p.status, 8);
}

}  // namespace
}  // namespace dovix::test
