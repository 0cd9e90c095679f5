// Quasi-regular grids through the whole program: the listings keep the GDS's nx and ny,
// the dumps hold the points of the PL list and describe them as the points and 1.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// A reduced lat/lon grid of rows of 2, 4, 4 and 2 points, 8 bits per value, R = 0: point
// i holds the packed integer 10 + i, except the `missing` points, whose bitmap bit is 0.
GribRecord reduced_record(const std::vector<int>& missing = {}) {
  GribRecord r;
  r.gds = quasi_regular_gds(latlon_gds(0, 0, 45000, 0, -45000, 270000, 0, 30000), {2, 4, 4, 2});
  std::vector<bool> present(12, true);
  for (const int i : missing) present[static_cast<std::size_t>(i)] = false;
  std::vector<std::uint64_t> ints;
  for (int i = 0; i < 12; ++i) {
    // Only present points are packed, yet each keeps the integer of its own index. With points 0,
    // 5 and 11 missing the data section holds nine integers, 11 to 14 and 16 to 20, and the bitmap
    // alone tells which points they belong to.
    if (present[static_cast<std::size_t>(i)]) ints.push_back(static_cast<std::uint64_t>(10 + i));
  }
  // Without missing points the record carries no bitmap at all, so the default record covers the
  // path where every point has a packed value.
  if (!missing.empty()) r.bms = make_bms(present);
  r.bds = make_bds(ints, {.bits_per_value = 8});
  return r;
}

std::vector<std::uint8_t> le32(std::int32_t v) {
  std::vector<std::uint8_t> o(4);
  std::memcpy(o.data(), &v, 4);
  return o;
}

// The octets are copied in the host's own order, which is what the -M and -bin dumps are compared
// with; the -ieee dump is checked against big-endian octets written out by hand.
std::vector<std::uint8_t> native_floats(const std::vector<float>& values) {
  std::vector<std::uint8_t> o(values.size() * 4);
  std::memcpy(o.data(), values.data(), o.size());
  return o;
}

// Stands in a binary dump where the bitmap bit is 0. Dumps are compared octet by octet, so this
// must be the very same float the program writes, not one close to it.
const float missing_value = 9.999e20f;

TEST(QuasiRegular, ListingsKeepTheGdsAndDumpsHoldThePoints) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, reduced_record().bytes());

  ProgramResult r = run_dovix({path, "-V"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("  timerange 0 P1 0 P2 0  nx 65535 ny 4 GDS grid 0 num_in_ave 0"),
            std::string::npos)
      << r.out;
  // The count 12 is the sum of the rows, 2 + 4 + 4 + 2, not 65535 x 4. With R = 0 and no scaling
  // the packed integers are the values, so the range runs from 10 + 0 to 10 + 11.
  EXPECT_NE(r.out.find("  latlon: lat  45.000000 to -45.000000 by 30.000000  nxny 12\n"
                       "          long 0.000000 to 270.000000 by 0.000000, (65535 x 4) scan 0 "
                       "bdsgrid 1\n"
                       "  quasi-regular: 4 rows of 2 to 4 points  nxny 12\n\n"
                       "  min/max data 10 21  num bits 8"),
            std::string::npos)
      << r.out;

  r = run_dovix({path, "-mv"});
  // Only the first line is compared, but exactly, its trailing space included.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "1 0 96 3 18 0 11 1 0 65535 4 0 20 2 45000 0 -45000 270000 0 30000 ");

  r = run_dovix({path, "-d", "1", "-text", "-o", dir.file("t")});
  EXPECT_EQ(r.status, 0);
  std::string text = "12 1\n";
  for (int i = 10; i <= 21; ++i) text += std::to_string(i) + "\n";
  const Octets t = read_file(dir.file("t"));
  EXPECT_EQ(std::string(t.begin(), t.end()), text);

  std::vector<float> values;
  for (int i = 10; i <= 21; ++i) values.push_back(static_cast<float>(i));
  r = run_dovix({path, "-d", "1", "-M", "-o", dir.file("m")});
  EXPECT_EQ(r.status, 0);
  // The length before and after counts the values alone, 12 x 4 = 48 octets; the two dimensions
  // after the first length are not in it.
  EXPECT_EQ(read_file(dir.file("m")),
            concat({le32(48), le32(12), le32(1), native_floats(values), le32(48)}));

  r = run_dovix({path, "-d", "1", "-ieee", "-o", dir.file("i")});
  EXPECT_EQ(r.status, 0);
  const Octets ieee = read_file(dir.file("i"));
  // A length, twelve singles and a length again. The size must be right before the iterators below
  // step in from both ends; the last value starts 8 octets from the end because the closing length
  // follows it.
  ASSERT_EQ(ieee.size(), 4u + 48 + 4);
  EXPECT_EQ(Octets(ieee.begin(), ieee.begin() + 4), (Octets{0, 0, 0, 48}));
  EXPECT_EQ(Octets(ieee.begin() + 4, ieee.begin() + 8), (Octets{0x41, 0x20, 0, 0}));  // 10.0
  EXPECT_EQ(Octets(ieee.end() - 8, ieee.end() - 4), (Octets{0x41, 0xA8, 0, 0}));      // 21.0
}

// Only a GDS with a PL list is quasi-regular: 65535 columns (or rows) in a GDS of the
// fixed 32 octets that names no list (octet 5 = 255) are a regular grid of 65535 points.
TEST(QuasiRegular, SixtyFiveThousandColumnsWithoutAListAreARegularGrid) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  std::vector<std::uint64_t> ints;
  std::vector<float> values;
  for (int i = 0; i < 65535; ++i) {
    // The remainder by 251 keeps each integer within 8 bits and makes the range 0 to 250, which
    // the -V listing must show.
    ints.push_back(static_cast<std::uint64_t>(i % 251));
    values.push_back(static_cast<float>(i % 251));
  }
  // 65535 is tried in each dimension, since either one alone could be mistaken for the mark of a
  // quasi-regular grid.
  for (const bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "65535 x 1" : "1 x 65535");
    const int nx = columns ? 65535 : 1, ny = columns ? 1 : 65535;
    GribRecord r;
    r.gds = latlon_gds(nx, ny);
    put_u8(*r.gds, 5, 255);
    // The list would follow the fixed part, so a size of exactly 32 octets proves that the record
    // holds none.
    ASSERT_EQ(r.gds->size(), 32u);
    r.bds = make_bds(ints, {.bits_per_value = 8});
    write_file(path, r.bytes());
    const std::string size = std::to_string(nx) + " x " + std::to_string(ny);

    ProgramResult p = run_dovix({path, "-V"});
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(
        p.out.find("  nx " + std::to_string(nx) + " ny " + std::to_string(ny) + " GDS grid 0"),
        std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("nxny 65535\n"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("(" + size + ")"), std::string::npos) << p.out;
    EXPECT_EQ(p.out.find("quasi-regular"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("  min/max data 0 250  num bits 8"), std::string::npos) << p.out;
    p = run_dovix({path});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");

    p = run_dovix({path, "-d", "1", "-M", "-o", dir.file("m")});
    EXPECT_EQ(p.status, 0);
    // Here the dump gives the grid's own nx and ny, unlike a quasi-regular record, which is
    // described as its points and 1.
    EXPECT_EQ(read_file(dir.file("m")), concat({le32(65535 * 4), le32(nx), le32(ny),
                                                native_floats(values), le32(65535 * 4)}));
  }
}

TEST(QuasiRegular, TheBitmapHasOneBitPerPoint) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  // The first point, the last one, and point 5, which ends the second row (points 2 to 5), so that
  // a slip at either end or at a row's edge shows.
  write_file(path, reduced_record({0, 5, 11}).bytes());

  ProgramResult r = run_dovix({path, "-v"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("sfc anl: bitmap missing 3\n"), std::string::npos) << r.out;

  r = run_dovix({path, "-d", "1", "-bin", "-nh", "-o", dir.file("b")});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // With -nh there are no lengths around the values: the file is exactly twelve floats, the nine
  // packed values spread over the set bits in order.
  EXPECT_EQ(read_file(dir.file("b")), native_floats({missing_value, 11, 12, 13, 14, missing_value,
                                                     16, 17, 18, 19, 20, missing_value}));
}

TEST(QuasiRegular, ListAndDataThatDisagreeAreReported) {
  TempDir dir;
  GribRecord rec = reduced_record();
  // Ten values of one octet after the 11 octets of the header give the LEN 21 of the report, which
  // names the data's count, 10, before the list's, 12.
  rec.bds = make_bds(std::vector<std::uint64_t>(10, 1), {.bits_per_value = 8});
  write_file(dir.file("f.grb"), rec.bytes());
  const ProgramResult r = run_dovix({dir.file("f.grb"), "-d", "1", "-text", "-o", dir.file("t")});
  EXPECT_EQ(r.err,
            "grib header at record 1: two values of nxny 10 12\n"
            "   LEN 21 DataStart 11 UnusedBits 0 #Bits 8\n");
  EXPECT_EQ(r.status, 15);
  const Octets t = read_file(dir.file("t"));
  // The disagreement does not stop the dump: it is still written, and its header takes the count
  // from the PL list.
  EXPECT_EQ(std::string(t.begin(), t.begin() + 5), "12 1\n");
}

// A quasi-regular record past the size that is read whole, under a bitmap: a scan that
// reads only its headers counts the bitmap over the points of its PL list, as a whole
// read does.
TEST(QuasiRegular, HeaderOnlyScanCountsTheBitmapOverThePoints) {
  TempDir dir;
  std::vector<unsigned> rows;
  // Row lengths climb by 4 from 100 to 496 and come back down, so rows 99 and 100 both have 496
  // points. Each half sums to 100 x 100 + 4 x 4950 = 29800.
  for (unsigned k = 0; k < 200; ++k) rows.push_back(100 + 4 * (k < 100 ? k : 199 - k));
  // 200 rows of 100 to 496 points: 59600 points, every fourth missing.
  GribRecord r;
  r.gds = quasi_regular_gds(gaussian_gds(0, 0, 100), rows);
  std::vector<bool> present(59600);
  std::vector<std::uint64_t> ints;
  for (std::size_t i = 0; i < present.size(); ++i) {
    present[i] = i % 4 != 0;
    if (present[i]) ints.push_back(i % 65536);
  }
  r.bms = make_bms(present);
  r.bds = make_bds(ints, {.bits_per_value = 16});
  const Octets record = r.bytes();
  // The 44700 present values take 89400 octets at 16 bits, so the record is past 64 KiB even
  // without its bitmap. A smaller record would not exercise the header-only scan.
  ASSERT_GT(record.size(), 64u * 1024);
  write_file(dir.file("f.grb"), concat({record, record}));

  const std::string line = "sfc anl: bitmap missing 14900\n";
  const ProgramResult scan = run_dovix({dir.file("f.grb"), "-v"});
  EXPECT_EQ(scan.err, "");
  EXPECT_EQ(scan.status, 0);
  // The second record must be found right where the first one ends, although the scan did not read
  // the first one's data.
  EXPECT_NE(scan.out.find("rec 2:" + std::to_string(record.size())), std::string::npos);
  EXPECT_NE(scan.out.find(line), std::string::npos) << scan.out;
  // Copying record 2 with -grib needs all its octets, so this run reads it whole; the missing
  // count must be the same 14900, a quarter of 59600.
  const ProgramResult whole =
      run_dovix({dir.file("f.grb"), "-v", "-d", "2", "-grib", "-o", dir.file("g")});
  EXPECT_EQ(whole.status, 0);
  EXPECT_NE(whole.out.find(line), std::string::npos) << whole.out;
}

}  // namespace
}  // namespace dovix::test
