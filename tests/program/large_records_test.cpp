// Scans of records too large to be read whole when nothing needs their values: the
// listings, the bitmap count and every end-section report stay those of a whole read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// The large record; the masked one is WTMP, so that the listings tell them apart.
GribRecord large(bool bitmap) {
  GribRecord r = large_record(bitmap);
  if (bitmap) put_u8(r.pds, 9, 80);
  return r;
}

// The -v lines of the two large records, each as record 1 at 0.
const std::string kPlainVerbose =
    "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
    "  timerange 0 P1 0 P2 0  nx 400 ny 250 GDS grid 0 num_in_ave 0 missing 0\n";
const std::string kMaskedVerbose =
    "rec 1:0:date 96031800 WTMP kpds5=80 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl: bitmap "
    "missing 33334\n"
    "  timerange 0 P1 0 P2 0  nx 400 ny 250 GDS grid 0 num_in_ave 0 missing 0\n";

std::string hex_octet(unsigned octet) {
  char text[8];
  std::snprintf(text, sizeof text, "%2x", octet);
  return text;
}

TEST(LargeRecords, ScanListsEveryRecordAndCountsTheBitmap) {
  TempDir dir;
  const Octets plain = large(false).bytes();
  const Octets masked = large(true).bytes();
  write_file(dir.file("f.grb"), concat({plain, junk(40), masked}));
  const std::string second = std::to_string(plain.size() + 40);

  ProgramResult r = run_dovix({dir.file("f.grb"), "-s"});
  EXPECT_EQ(r.out,
            "1:0:d=96031800:TMP:sfc:anl:NAve=0\n2:" + second + ":d=96031800:WTMP:sfc:anl:NAve=0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  r = run_dovix({dir.file("f.grb"), "-v"});
  EXPECT_EQ(r.out, kPlainVerbose + "rec 2:" + second + kMaskedVerbose.substr(7));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(LargeRecords, EndSectionReportsMatchAWholeRead) {
  const Octets good = large(true).bytes();
  GribRecord early = large(false);
  early.bds_length = static_cast<std::uint32_t>(early.bds.size() - 1);
  const Octets one_short = early.bytes();
  GribRecord huge = large(false);
  huge.bds_length = 0xFFFFFF;
  // The second record is reported by its number and position, and the search goes on
  // past it (to the end of the file here).
  const std::string second = "record 2 at byte " + std::to_string(good.size()) + ": ";
  auto length_of = [](const Octets& record) { return std::to_string(record.size()); };
  struct Case {
    const char* name;
    Octets second;  // follows one good record
    std::string report;
  };
  const Case cases[] = {
      {"end section one octet early", one_short,
       second + "missing end section, " + hex_octet(one_short[one_short.size() - 5]) +
           " 37 37 37 where its sections end"},
      {"file ends inside the data", Octets(good.begin(), good.begin() + 100000),
       second + "its length of " + length_of(good) + " octets goes past the end of the input"},
      {"file ends inside the end section", Octets(good.begin(), good.end() - 2),
       second + "its length of " + length_of(good) + " octets goes past the end of the input"},
      {"BDS length past the record", huge.bytes(),
       second + "its sections end past its length of " + length_of(huge.bytes()) + " octets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("f.grb"), concat({good, c.second}));
    // The good record is listed first, in full.
    const std::pair<const char*, std::string> modes[] = {
        {"-s", "1:0:d=96031800:WTMP:sfc:anl:NAve=0\n"},
        {"-v", kMaskedVerbose},
        {"-mv",
         "1 0 96 3 18 0 80 1 0 400 250 0 20 2 90000 0 -90000 357500 2500 2500 \nWTMP\n\nanl:\n"},
    };
    for (const auto& [mode, listing] : modes) {
      SCOPED_TRACE(mode);
      const ProgramResult r = run_dovix({dir.file("f.grb"), mode});
      EXPECT_EQ(r.err, c.report + "\n");
      EXPECT_EQ(r.status, 8);
      EXPECT_EQ(r.out, listing);
    }
  }
}

TEST(LargeRecords, GribCopyIsEveryOctetOfTheRecord) {
  // A copy needs the record's octets, never only the headers that a scan reads.
  TempDir dir;
  const Octets plain = large(false).bytes();
  const Octets masked = large(true).bytes();
  write_file(dir.file("f.grb"), concat({plain, junk(40), masked}));
  const std::string second = std::to_string(plain.size() + 40);
  struct Case {
    std::vector<std::string> options;
    std::string list;
    Octets copy;
  };
  const std::vector<Case> cases = {
      {{"-d", "2"}, "", masked},
      {{"-d", "1", "-s"}, "", plain},
      {{"-p", second, "-v"}, "", masked},
      {{"-i", "-mv"}, "2:" + second + "\n1:0\n", concat({masked, plain})},
      {{"-i", "-M", "-append"}, "1:0\n", plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = {dir.file("f.grb"), "-grib", "-o", dir.file("copy")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    write_file(dir.file("copy"), {});
    const ProgramResult r = run_dovix(args, c.list);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(read_file(dir.file("copy")) == c.copy) << "the copy differs from the record";
  }
}

TEST(LargeRecords, BitmapShorterThanAnUnevenGridIsCountedIntoTheData) {
  // 401 x 420 = 168420 points (not a multiple of 8) under a bitmap of 100000 bits (every
  // third point missing: 33334 zeros, 66666 values of 16 bits, all 0xFFFF, R = 0, E = 0).
  // The count runs 68420 bits on, to the fourth bit of BDS octet 8553:
  //   octets 1-3, the length 11 + 2 * 66666 = 133343 = 02 08 DF: 7 + 7 + 1 zero bits;
  //   octets 4-10 (no unused bits, E, R) 0: 56; octet 11, 16 bits per value: 7;
  //   octets 12 on, the packed 0xFFFF: none.
  // So 33334 + 78 = 33412 are missing, and 66666 + 33412 = 100078 points are held.
  GribRecord r;
  put_u8(r.pds, 9, 80);
  r.gds = latlon_gds(401, 420);
  std::vector<bool> present;
  for (int i = 0; i < 100000; ++i) present.push_back(i % 3 != 0);
  r.bms = make_bms(present);
  r.bds = make_bds(std::vector<std::uint64_t>(66666, 0xFFFF), {.bits_per_value = 16});
  TempDir dir;
  write_file(dir.file("f.grb"), r.bytes());
  const std::string listing =
      "rec 1:0:date 96031800 WTMP kpds5=80 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl: "
      "bitmap missing 33412\n"
      "  timerange 0 P1 0 P2 0  nx 401 ny 420 GDS grid 0 num_in_ave 0 missing 0\n";
  const std::string report =
      "grib header at record 1: two values of nxny 100078 168420\n"
      "   LEN 133343 DataStart 11 UnusedBits 0 #Bits 16\n";
  // The scan reads the headers only; a copy reads the record whole.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-v"}, {"-v", "-d", "1", "-grib", "-o", dir.file("copy")}}) {
    SCOPED_TRACE(testing::PrintToString(options));
    std::vector<std::string> args = {dir.file("f.grb")};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult p = run_dovix(args);
    EXPECT_EQ(p.out, listing);
    EXPECT_EQ(p.err, report);
    EXPECT_EQ(p.status, 15);
  }
}

}  // namespace
}  // namespace dovix::test
