// Whole-program runs over records of other packings: a decoded one is listed and dumped
// like any other; a refused one is listed with its reason and the run ends with 8, while a
// value dump stops before it with the dump of the earlier records intact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/packing_builder.h"
#include "support/run_program.h"
#include "support/second_order_builder.h"

namespace dovix::test {
namespace {

// A 2 x 2 grid of IEEE singles: 270.6814 (43 87 57 38), -1.5, 0.25, 8.
GribRecord ieee_record() {
  GribRecord r;
  r.gds = latlon_gds(2, 2);
  r.bds = make_ieee_bds({270.681396484375, -1.5, 0.25, 8.0}, 1);
  return r;
}

GribRecord matrix_record() {
  GribRecord r;
  r.gds = latlon_gds(2, 2);
  r.bds = make_extended_bds({1, 2, 3, 4}, BdsFields{}, 0, 0, 0x40);
  return r;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(PackingsProgram, DecodedRecordIsListedAndDumped) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, ieee_record().bytes());
  const ProgramResult v = run_dovix({path, "-V"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.err, "");
  EXPECT_NE(v.out.find("  min/max data -1.5 270.681  num bits 16  BDS_Ref 0  DecScale 0 "
                       "BinScale 0\n"),
            std::string::npos)
      << v.out;
  const ProgramResult d = run_dovix({path, "-d", "1", "-ieee", "-nh", "-o", dir.file("d")});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(read_file(dir.file("d")),
            (Octets{0x43, 0x87, 0x57, 0x38, 0xBF, 0xC0, 0, 0, 0x3E, 0x80, 0, 0, 0x41, 0x00, 0, 0}));
}

TEST(PackingsProgram, RefusedRecordIsListedAndTheRunEndsWithEight) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  const Octets good = sample_record().bytes();
  const Octets refused = matrix_record().bytes();
  write_file(path, concat({good, refused, good}));

  const ProgramResult v = run_dovix({path, "-V"});
  EXPECT_EQ(v.status, 8);
  EXPECT_EQ(v.err, "record 2: values not decoded: matrix of values\n");
  EXPECT_EQ(count_of(v.out, "rec "), 3u);
  EXPECT_EQ(count_of(v.out, "  min/max data 200.5 310.2"), 2u);
  const std::size_t second = v.out.find("rec 2:");
  const std::size_t third = v.out.find("rec 3:");
  ASSERT_NE(third, std::string::npos);
  EXPECT_NE(v.out.substr(second, third - second)
                .find("\n  values not decoded: matrix of values\n"
                      "\n"),
            std::string::npos)
      << v.out;

  // Listings without values and copies are never refused.
  const ProgramResult s = run_dovix({path, "-s"});
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.err, "");
  EXPECT_EQ(count_of(s.out, ":TMP:"), 3u);
  const ProgramResult g = run_dovix({path, "-d", "2", "-grib", "-o", dir.file("g")});
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(read_file(dir.file("g")), refused);
}

TEST(PackingsProgram, ValueDumpStopsBeforeTheRefusedRecord) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  const Octets good = sample_record().bytes();
  write_file(path, concat({good, matrix_record().bytes(), good}));
  const std::string list = "1:0:\n2:" + std::to_string(good.size()) +
                           ":\n3:" + std::to_string(good.size() + matrix_record().bytes().size()) +
                           ":\n";
  for (const char* format : {"-text", "-bin", "-ieee"}) {
    SCOPED_TRACE(format);
    const ProgramResult one = run_dovix({path, "-d", "1", format, "-o", dir.file("one")});
    ASSERT_EQ(one.status, 0);
    const ProgramResult d = run_dovix({path, "-i", format, "-o", dir.file("d")}, list);
    EXPECT_EQ(d.status, 8);
    EXPECT_EQ(d.err, "record 2: values not decoded: matrix of values\n");
    // Record 1's block, whole, and nothing of record 2 or 3.
    EXPECT_EQ(read_file(dir.file("d")), read_file(dir.file("one")));
  }
}

TEST(PackingsProgram, RefusalOutranksAnEarlierGridReport) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  GribRecord short_grid = sample_record();
  short_grid.gds = latlon_gds(144, 72);  // 10512 values for 10368 points: status 15
  write_file(path, concat({short_grid.bytes(), matrix_record().bytes()}));
  const ProgramResult v = run_dovix({path, "-V"});
  EXPECT_EQ(v.status, 8);
  EXPECT_EQ(v.err,
            "grib header at record 1: two values of nxny 10512 10368\n"
            "   LEN 15779 DataStart 11 UnusedBits 0 #Bits 12\n"
            "record 2: values not decoded: matrix of values\n");
  const ProgramResult s = run_dovix({path, "-s"});
  EXPECT_EQ(s.status, 15);
}

}  // namespace
}  // namespace dovix::test

namespace dovix::test {
namespace {

// The grid check counts the groups of general extended packing with BDS octet 21 (ECMWF's
// high part): 70,000 groups of one value each on a 700 x 100 grid list with no report; a
// count from octets 17-18 alone (4464 groups) would be reported as a disagreement.
TEST(PackingsProgram, GridCheckCountsMoreThan65535Groups) {
  std::vector<SoGroup> groups;
  for (int g = 0; g < 70000; ++g) groups.push_back({static_cast<std::uint64_t>(g % 251), 0, {0}});
  GribRecord r;
  r.gds = latlon_gds(700, 100);
  r.bds =
      general_extended_bds(groups, {.first_order_width = 8}, {.width_width = 0, .length_width = 1});
  ASSERT_EQ(r.bds[20], 1);
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, r.bytes());
  for (const char* mode : {"-s", "-V"}) {
    SCOPED_TRACE(mode);
    const ProgramResult run = run_dovix({path, mode});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find("two values of nxny"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace dovix::test
