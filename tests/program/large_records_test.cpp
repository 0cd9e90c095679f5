// Scans of records too large to be read whole when nothing needs their values: the
// listings, the bitmap count and every end-section report stay those of a whole read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// A 400 x 250 grid of 16-bit values, about 200 kB; under the bitmap every third point,
// starting with the first, is missing: 33334 of the 100000.
GribRecord large_record(bool bitmap) {
  GribRecord r;
  r.gds = latlon_gds(400, 250);
  std::vector<std::uint64_t> values;
  std::vector<bool> present;
  for (int i = 0; i < 400 * 250; ++i) {
    present.push_back(!bitmap || i % 3 != 0);
    if (present.back()) values.push_back(static_cast<std::uint64_t>(i * 31) % 65536);
  }
  if (bitmap) {
    put_u8(r.pds, 9, 80);  // WTMP
    r.bms = make_bms(present);
  }
  r.bds = make_bds(values, {.bits_per_value = 16});
  return r;
}

std::string hex_octet(unsigned octet) {
  char text[8];
  std::snprintf(text, sizeof text, "%2x", octet);
  return text;
}

TEST(LargeRecords, ScanListsEveryRecordAndCountsTheBitmap) {
  TempDir dir;
  const Octets plain = large_record(false).bytes();
  const Octets masked = large_record(true).bytes();
  write_file(dir.file("f.grb"), concat({plain, junk(40), masked}));
  const std::string second = std::to_string(plain.size() + 40);

  ProgramResult r = run_dovix({dir.file("f.grb"), "-s"});
  EXPECT_EQ(r.out,
            "1:0:d=96031800:TMP:sfc:anl:NAve=0\n2:" + second + ":d=96031800:WTMP:sfc:anl:NAve=0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);

  r = run_dovix({dir.file("f.grb"), "-v"});
  EXPECT_NE(r.out.find("\nrec 2:" + second +
                       ":date 96031800 WTMP kpds5=80 kpds6=1 kpds7=0 "
                       "levels=(0,0) grid=2 sfc anl: bitmap missing 33334\n"
                       "  timerange 0 P1 0 P2 0  nx 400 ny 250 GDS grid 0"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.status, 0);
}

TEST(LargeRecords, EndSectionReportsMatchAWholeRead) {
  const Octets good = large_record(true).bytes();
  GribRecord early = large_record(false);
  early.bds_length = static_cast<std::uint32_t>(early.bds.size() - 1);
  const Octets one_short = early.bytes();
  GribRecord huge = large_record(false);
  huge.bds_length = 0xFFFFFF;
  struct Case {
    const char* name;
    Octets second;  // follows one good record
    std::string found;
  };
  const Case cases[] = {
      {"end section one octet early", one_short,
       hex_octet(one_short[one_short.size() - 5]) + " 37 37 37"},
      {"file ends inside the data", Octets(good.begin(), good.begin() + 100000), " 0  0  0  0"},
      {"file ends inside the end section", Octets(good.begin(), good.end() - 2), "37 37  0  0"},
      {"BDS length past the record", huge.bytes(), " 0  0  0  0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("f.grb"), concat({good, c.second}));
    for (const char* mode : {"-s", "-v", "-mv"}) {
      SCOPED_TRACE(mode);
      const ProgramResult r = run_dovix({dir.file("f.grb"), mode});
      EXPECT_EQ(r.err, "\n\n    missing end section\n" + c.found + "\n");
      EXPECT_EQ(r.status, 8);
      EXPECT_NE(r.out.find("TMP"), std::string::npos) << "the good record is listed first";
    }
  }
}

}  // namespace
}  // namespace dovix::test
