// Whole-program tests of the listings: every inventory mode over one file that mixes grids,
// centres, a bitmap and a record without GDS, the blank-line rules of -v and -V, and an
// inventory filtered by the user driving -i.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// What each mode prints for one record, written out from the listing rules.
struct Expected {
  // Each string is a record's complete output for one mode, newlines included, so listings are
  // built by plain concatenation. describe() fills the fields by position, so their order here
  // must match the order of the strings there.
  std::string regular, short_line, verbose, grid_summary, value_line, matlab;
};

// The modulo keeps values inside a narrow bit width: counting(20, 16) gives 0 to 15 and then 0 to
// 3, which fits 4 bits. With the default of 2^31 the short lists used here never wrap.
std::vector<std::uint64_t> counting(std::uint64_t count, std::uint64_t modulo = 1u << 31) {
  std::vector<std::uint64_t> v(count);
  for (std::uint64_t i = 0; i < count; ++i) v[i] = i % modulo;
  return v;
}

// Eight records with junk between some of them:
// 1 the sample record; 2 no GDS; 3 a bitmap; 4 ECMWF with a stream; 5 ECMWF without the
// extension; 6 Gaussian; 7 polar stereographic (south); 8 a grid type only counted.
struct MixedFile {
  // Must stay declared before path, whose initialiser calls dir.file(): members are initialised in
  // declaration order.
  TempDir dir;
  std::string path = dir.file("f.grb");
  // records, positions and expected run in parallel: index i belongs to the record that the
  // listings number i + 1.
  std::vector<Octets> records;
  std::vector<std::string> positions;
  std::vector<Expected> expected;

  MixedFile() {
    std::vector<GribRecord> r(8);
    r[0] = sample_record();

    // Octet numbers count from 1, as in the GRIB tables. This record loses its GDS further down,
    // so its listing shows the grid number 21 set here, with nx 20 and ny 1 for the 20 packed
    // values and -1 as the GDS grid.
    put_u8(r[1].pds, 7, 21);
    put_u8(r[1].pds, 9, 7);
    put_u8(r[1].pds, 10, 100);
    // The level fills octets 11 and 12. The verbose line prints them apart as well: 500 = 1 * 256
    // + 244 gives levels=(1,244).
    put_u16(r[1].pds, 11, 500);
    BdsFields b1;
    b1.reference = 100;
    r[1].bds = make_bds(counting(20), b1);

    put_u8(r[2].pds, 9, 80);
    // Time range 3 with P1 0 and P2 6 is what lists as "0-6hr ave". Octets 22-23 and 24 supply
    // num_in_ave 4 and missing 1.
    put_u8(r[2].pds, 21, 3);
    put_u8(r[2].pds, 20, 6);
    put_u16(r[2].pds, 22, 4);
    put_u8(r[2].pds, 24, 1);
    r[2].gds = latlon_gds(4, 3, 60000, 0, 0, 30000, 10000, 30000);
    // Seven bits are set, so the BDS below must hold exactly seven values; the five clear bits are
    // the "bitmap missing 5" of the verbose line.
    r[2].bms = make_bms({1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0});
    BdsFields b2;
    // A binary scale of 1 doubles the packed values: 1 to 7 decode to 2 to 14, the min/max
    // expected for this record.
    b2.binary_scale = 1;
    r[2].bds = make_bds({1, 2, 3, 4, 5, 6, 7}, b2);

    // Octets 44 and 45, set below, lie beyond a PDS of 28 octets, so this record needs the longer
    // one. Record 5 has the same centre and keeps the default PDS, and its listing has no "mon
    // mean from daily".
    r[3].pds = default_pds(52);
    put_u8(r[3].pds, 5, 98);
    put_u8(r[3].pds, 9, 167);
    put_u8(r[3].pds, 21, 123);
    put_u8(r[3].pds, 19, 12);
    put_u8(r[3].pds, 20, 24);
    put_u8(r[3].pds, 44, 4);
    put_u8(r[3].pds, 45, 47);
    r[3].gds = latlon_gds(4, 3, 20000, 0, -20000, 30000, 10000, 20000);
    BdsFields b3;
    b3.reference = -5;
    // Values are -5 + X / 2 for X from 0 to 11, so they run from -5 to 0.5 and test a negative
    // reference together with a negative binary scale.
    b3.binary_scale = -1;
    r[3].bds = make_bds(counting(12), b3);

    put_u8(r[4].pds, 5, 98);
    put_u8(r[4].pds, 9, 130);
    put_u8(r[4].pds, 10, 109);
    put_u16(r[4].pds, 11, 60);
    // A year of century of 100 is printed with three digits, which makes the date 100031800
    // instead of the usual eight digits.
    put_u8(r[4].pds, 13, 100);
    // With time range 10, P1 and P2 are one 16-bit number: 1 * 256 + 8 = 264, listed as "264hr
    // fcst". The P1= and P2= fields still show the two octets separately.
    put_u8(r[4].pds, 21, 10);
    put_u8(r[4].pds, 19, 1);
    put_u8(r[4].pds, 20, 8);
    r[4].gds = latlon_gds(2, 2, 10000, 20000, 0, 30000, 10000, 10000);
    BdsFields b4;
    // With no bits per value nothing is packed and every point equals the reference, hence the
    // empty value list and a minimum and maximum of 12.5 for the 2 x 2 grid.
    b4.bits_per_value = 0;
    b4.reference = 12.5;
    r[4].bds = make_bds({}, b4);

    put_u8(r[5].pds, 10, 100);
    put_u16(r[5].pds, 11, 850);
    put_u8(r[5].pds, 19, 6);
    // A decimal scale of 1 divides by ten: the packed 0 to 31 decode to 0 to 3.1.
    put_signed16(r[5].pds, 27, 1);
    r[5].gds = gaussian_gds(8, 4, 2, 67500, 0, -67500, 157500, 22500);
    BdsFields b5;
    b5.bits_per_value = 8;
    r[5].bds = make_bds(counting(32), b5);

    put_u8(r[6].pds, 7, 28);
    put_u8(r[6].pds, 9, 91);
    r[6].gds = polar_stereographic_gds(5, 4, -60000, 145000, 100000, 381000, 381000, true);
    BdsFields b6;
    b6.bits_per_value = 4;
    b6.reference = -8;
    // Twenty values for the 5 x 4 grid, wrapped at 16 because they have 4 bits each. With the
    // reference of -8 they span -8 to 7.
    r[6].bds = make_bds(counting(20, 16), b6);

    put_u8(r[7].pds, 10, 105);
    put_u16(r[7].pds, 11, 2);
    r[7].gds = latlon_gds(3, 2);
    // Overwrites the grid type in a lat/lon GDS. The listing still takes nx 3 and ny 2 from it,
    // but the -V grid summary has only the centre line and a blank line.
    put_u8(*r[7].gds, 6, 3);
    BdsFields b7;
    b7.reference = 1000;
    // 4095 is the largest 12-bit value, so the maximum is 1000 + 4095 = 5095. The values are out
    // of order, so a dump that reordered them would not match.
    r[7].bds = make_bds({0, 4095, 1, 2, 3, 100}, b7);
    // Record 2 is the one without a GDS.
    r[1].gds.reset();

    // Octets placed after each record: a zero puts the next record directly behind, and the last
    // entry leaves junk at the end of the file, after which no further record may be listed.
    const std::vector<std::size_t> junk_after = {37, 5, 0, 120, 0, 0, 3, 10};
    Octets file;
    for (std::size_t i = 0; i < r.size(); ++i) {
      records.push_back(r[i].bytes());
      // Must be taken before the record is appended, when the file size is still the record's own
      // offset: 0 for the first, and the first record's length plus 37 for the second.
      positions.push_back(std::to_string(file.size()));
      file = concat({file, records.back(), junk(junk_after[i], static_cast<std::uint32_t>(i + 3))});
    }
    write_file(path, file);
    // Has to follow the loop, since the expected lines quote the positions collected there.
    describe();
  }

  void describe() {
    const std::vector<std::string>& p = positions;
    // Opens every grid summary. Records 2 and 8 add just a blank line to it, as no grid
    // description is printed for them.
    const std::string centre7 = "  center 7 subcenter 0 process 80\n";
    const std::string centre98 = "  center 98 subcenter 0 process 80\n";
    expected = {
        {"1:0:d=96031800:TMP:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
         "1:0:d=96031800:TMP:sfc:anl:NAve=0\n",
         "rec 1:0:date 96031800 TMP kpds5=11 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc anl:\n"
         "  timerange 0 P1 0 P2 0  nx 144 ny 73 GDS grid 0 num_in_ave 0 missing 0\n",
         centre7 +
             "  latlon: lat  90.000000 to -90.000000 by 2.500000  nxny 10512\n"
             "          long 0.000000 to 357.500000 by 2.500000, (144 x 73) scan 0 bdsgrid 1\n\n",
         "  min/max data 200.5 310.2  num bits 12  BDS_Ref 2005  DecScale 1 BinScale 0\n",
         "1 0 96 3 18 0 11 1 0 144 73 0 20 2 90000 0 -90000 357500 2500 2500 \nTMP\n\nanl:\n"},
        {"2:" + p[1] +
             ":d=96031800:HGT:kpds5=7:kpds6=100:kpds7=500:TR=0:P1=0:P2=0:TimeU=1:500 "
             "mb:anl:NAve=0\n",
         "2:" + p[1] + ":d=96031800:HGT:500 mb:anl:NAve=0\n",
         "rec 2:" + p[1] +
             ":date 96031800 HGT kpds5=7 kpds6=100 kpds7=500 levels=(1,244) grid=21 500 mb anl:\n"
             "  timerange 0 P1 0 P2 0  nx 20 ny 1 GDS grid -1 num_in_ave 0 missing 0\n",
         centre7 + "\n",
         "  min/max data 100 119  num bits 12  BDS_Ref 100  DecScale 0 BinScale 0\n",
         "2 " + p[1] + " 96 3 18 0 7 100 500 20 1 -1 20 21 0 0 0 0 0 0 \nHGT\n\nanl:\n"},
        {"3:" + p[2] +
             ":d=96031800:WTMP:kpds5=80:kpds6=1:kpds7=0:TR=3:P1=0:P2=6:TimeU=1:sfc:0-6hr "
             "ave:NAve=4\n",
         "3:" + p[2] + ":d=96031800:WTMP:sfc:0-6hr ave:NAve=4\n",
         "rec 3:" + p[2] +
             ":date 96031800 WTMP kpds5=80 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc 0-6hr ave: "
             "bitmap missing 5\n"
             "  timerange 3 P1 0 P2 6  nx 4 ny 3 GDS grid 0 num_in_ave 4 missing 1\n",
         centre7 +
             "  latlon: lat  60.000000 to 0.000000 by 30.000000  nxny 12\n"
             "          long 0.000000 to 30.000000 by 10.000000, (4 x 3) scan 0 bdsgrid 1\n\n",
         "  min/max data 2 14  num bits 12  BDS_Ref 0  DecScale 0 BinScale 1\n",
         "3 " + p[2] +
             " 96 3 18 0 80 1 0 4 3 0 20 2 60000 0 0 30000 10000 30000 \nWTMP\n\n0-6hr ave:\n"},
        {"4:" + p[3] +
             ":d=96031800:tas:kpds5=167:kpds6=1:kpds7=0:TR=123:P1=12:P2=24:TimeU=1:sfc:anl:start@ "
             "12hr:ave@24hr:mon mean from daily:NAve=0\n",
         "4:" + p[3] + ":d=96031800:tas:sfc:anl:start@ 12hr:ave@24hr:mon mean from daily:NAve=0\n",
         "rec 4:" + p[3] +
             ":date 96031800 tas kpds5=167 kpds6=1 kpds7=0 levels=(0,0) grid=2 sfc mon mean from "
             "daily anl:start@ 12hr:ave@24hr:\n"
             "  timerange 123 P1 12 P2 24  nx 4 ny 3 GDS grid 0 num_in_ave 0 missing 0\n",
         centre98 +
             "  latlon: lat  20.000000 to -20.000000 by 20.000000  nxny 12\n"
             "          long 0.000000 to 30.000000 by 10.000000, (4 x 3) scan 0 bdsgrid 1\n\n",
         "  min/max data -5 0.5  num bits 12  BDS_Ref -5  DecScale 0 BinScale -1\n",
         "4 " + p[3] +
             " 96 3 18 0 167 1 0 4 3 0 20 2 20000 0 -20000 30000 10000 20000 \ntas\nmon mean "
             "from daily \nanl:start@ 12hr:ave@24hr:\n"},
        {"5:" + p[4] +
             ":d=100031800:ta:kpds5=130:kpds6=109:kpds7=60:TR=10:P1=1:P2=8:TimeU=1:hybrid lev "
             "60:264hr fcst:NAve=0\n",
         "5:" + p[4] + ":d=100031800:ta:hybrid lev 60:264hr fcst:NAve=0\n",
         "rec 5:" + p[4] +
             ":date 100031800 ta kpds5=130 kpds6=109 kpds7=60 levels=(0,60) grid=2 hybrid lev 60 "
             "264hr fcst:\n"
             "  timerange 10 P1 1 P2 8  nx 2 ny 2 GDS grid 0 num_in_ave 0 missing 0\n",
         centre98 +
             "  latlon: lat  10.000000 to 0.000000 by 10.000000  nxny 4\n"
             "          long 20.000000 to 30.000000 by 10.000000, (2 x 2) scan 0 bdsgrid 1\n\n",
         "  min/max data 12.5 12.5  num bits 0  BDS_Ref 12.5  DecScale 0 BinScale 0\n",
         "5 " + p[4] +
             " 100 3 18 0 130 109 60 2 2 0 20 2 10000 20000 0 30000 10000 10000 \nta\n\n264hr "
             "fcst:\n"},
        {"6:" + p[5] +
             ":d=96031800:TMP:kpds5=11:kpds6=100:kpds7=850:TR=0:P1=6:P2=0:TimeU=1:850 mb:6hr "
             "fcst:NAve=0\n",
         "6:" + p[5] + ":d=96031800:TMP:850 mb:6hr fcst:NAve=0\n",
         "rec 6:" + p[5] +
             ":date 96031800 TMP kpds5=11 kpds6=100 kpds7=850 levels=(3,82) grid=2 850 mb 6hr "
             "fcst:\n"
             "  timerange 0 P1 6 P2 0  nx 8 ny 4 GDS grid 4 num_in_ave 0 missing 0\n",
         centre7 +
             "  gaussian: lat  67.500000 to -67.500000\n"
             "            long 0.000000 to 157.500000 by 22.500000, (8 x 4) scan 0 bdsgrid 1\n\n",
         "  min/max data 0 3.1  num bits 8  BDS_Ref 0  DecScale 1 BinScale 0\n",
         "6 " + p[5] +
             " 96 3 18 0 11 100 850 8 4 4 20 2 67500 0 -67500 157500 22500 2 \nTMP\n\n6hr "
             "fcst:\n"},
        {"7:" + p[6] +
             ":d=96031800:ICEC:kpds5=91:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n",
         "7:" + p[6] + ":d=96031800:ICEC:sfc:anl:NAve=0\n",
         "rec 7:" + p[6] +
             ":date 96031800 ICEC kpds5=91 kpds6=1 kpds7=0 levels=(0,0) grid=28 sfc anl:\n"
             "  timerange 0 P1 0 P2 0  nx 5 ny 4 GDS grid 5 num_in_ave 0 missing 0\n",
         centre7 + "  polar stereo: Lat1 -60.000000 Long1 145.000000 Orient 100.000000\n"
                   "     south pole (5 x 4) Dx 381000 Dy 381000 scan 64\n\n",
         "  min/max data -8 7  num bits 4  BDS_Ref -8  DecScale 0 BinScale 0\n",
         "7 " + p[6] +
             " 96 3 18 0 91 1 0 5 4 5 20 28 -60000 145000 100000 1 381000 381000 \nICEC\n\nanl:\n"},
        {"8:" + p[7] +
             ":d=96031800:TMP:kpds5=11:kpds6=105:kpds7=2:TR=0:P1=0:P2=0:TimeU=1:2 m above "
             "gnd:anl:NAve=0\n",
         "8:" + p[7] + ":d=96031800:TMP:2 m above gnd:anl:NAve=0\n",
         "rec 8:" + p[7] +
             ":date 96031800 TMP kpds5=11 kpds6=105 kpds7=2 levels=(0,2) grid=2 2 m above gnd "
             "anl:\n"
             "  timerange 0 P1 0 P2 0  nx 3 ny 2 GDS grid 3 num_in_ave 0 missing 0\n",
         centre7 + "\n",
         "  min/max data 1000 5095  num bits 12  BDS_Ref 1000  DecScale 0 BinScale 0\n",
         "8 " + p[7] + " 96 3 18 0 11 105 2 3 2 3 20 2 0 0 0 0 0 0 \nTMP\n\nanl:\n"},
    };
  }

  // Takes a pointer to member, so one function builds the whole listing of any mode, in file
  // order.
  std::string all(std::string Expected::*field) const {
    std::string text;
    for (const Expected& e : expected) text += e.*field;
    return text;
  }
  // The grid summary already ends with a blank line; the newline added here puts a second one
  // after the min/max line, closing the record.
  std::string very_verbose(std::size_t i) const {
    const Expected& e = expected[i];
    return e.verbose + e.grid_summary + e.value_line + "\n";
  }
};

TEST(Listings, EveryModeOverAMixedFile) {
  const MixedFile f;
  struct Mode {
    std::vector<std::string> options;
    std::string out;
  };
  const std::vector<Mode> modes = {
      {{}, f.all(&Expected::regular)},
      {{"-s"}, f.all(&Expected::short_line)},
      {{"-v"}, f.all(&Expected::verbose)},
      {{"-mv"}, f.all(&Expected::matlab)},
      {{"-M"}, ""},
      // The last inventory option wins.
      {{"-v", "-mv", "-s"}, f.all(&Expected::short_line)},
  };
  // The exact comparison of the output also checks that the junk between the records adds no line,
  // and the empty error text that it is passed over silently.
  for (const Mode& m : modes) {
    SCOPED_TRACE(testing::PrintToString(m.options));
    std::vector<std::string> args = {f.path};
    args.insert(args.end(), m.options.begin(), m.options.end());
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.out, m.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(Listings, VeryVerboseClosesEveryRecordWithABlankLine) {
  const MixedFile f;
  std::string all;
  for (std::size_t i = 0; i < f.expected.size(); ++i) all += f.very_verbose(i);
  const ProgramResult r = run_dovix({f.path, "-V"});
  EXPECT_EQ(r.out, all);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST(Listings, BlankLineOnlyAfterValueWork) {
  const MixedFile f;
  // One path serves all the cases, so a dump may replace that of an earlier case.
  const std::string dump = f.dir.file("dump");
  struct Case {
    std::vector<std::string> options;
    std::string out;
    Octets grib_dump;  // checked when not empty
  };
  // After -v a blank line follows when values are dumped (binary, text or ieee), but not when
  // -grib copies the record unread. -V keeps its blank line even with -grib, as it prints min/max.
  // In the -p case, substr(5) cuts "rec 5" off the expected text so that "rec 1" can replace it.
  const std::vector<Case> cases = {
      {{"-v", "-d", "3"}, f.expected[2].verbose + "\n", {}},
      {{"-v", "-d", "3", "-text"}, f.expected[2].verbose + "\n", {}},
      {{"-v", "-d", "3", "-ieee"}, f.expected[2].verbose + "\n", {}},
      {{"-v", "-d", "3", "-grib"}, f.expected[2].verbose, f.records[2]},
      {{"-V", "-d", "7", "-grib"}, f.very_verbose(6), f.records[6]},
      // -p numbers its record 1.
      {{"-V", "-p", f.positions[4]}, "rec 1" + f.very_verbose(4).substr(5), {}},
      {{"-mv", "-d", "2"}, f.expected[1].matlab, {}},
      {{"-M", "-d", "2"}, "", {}},
      {{"-s", "-d", "6", "-grib"}, f.expected[5].short_line, f.records[5]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = {f.path, "-o", dump};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    if (!c.grib_dump.empty()) {
      EXPECT_EQ(read_file(dump), c.grib_dump);
    }
  }
}

// The lines of `text` that contain `needle`, as grep prints them.
std::string grep(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  std::string line, found;
  while (std::getline(in, line)) {
    // getline drops the newline, so it is put back; the result can be compared with, or fed back
    // as, inventory lines.
    if (line.find(needle) != std::string::npos) found += line + "\n";
  }
  return found;
}

TEST(Listings, FilteredInventoryDumpsExactlyTheChosenRecords) {
  const MixedFile f;
  const std::string dump = f.dir.file("tmp.bin");
  for (const char* mode : {"", "-s"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {f.path};
    // The empty mode stands for the regular inventory and must add no argument at all, not an
    // empty one.
    if (*mode) args.push_back(mode);
    // The colons on both sides matter: they keep out record 3, whose name WTMP also contains TMP.
    // Records 1, 6 and 8 remain.
    const std::string tmp_lines = grep(run_dovix(args).out, ":TMP:");
    // An assertion that stops the test, because the run below takes these lines as its input and
    // would mean nothing if they were wrong.
    ASSERT_EQ(tmp_lines, grep(f.all(*mode ? &Expected::short_line : &Expected::regular), ":TMP:"));

    ProgramResult r = run_dovix({f.path, "-i", "-grib", "-o", dump}, tmp_lines);
    // The -i run prints regular lines even when its input lines came from -s: the input selects
    // records, it does not set the format.
    EXPECT_EQ(r.out, f.expected[0].regular + f.expected[5].regular + f.expected[7].regular);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // The chosen records follow each other octet for octet, without the junk that surrounds them
    // in the file.
    EXPECT_EQ(read_file(dump), concat({f.records[0], f.records[5], f.records[7]}));
  }
}

// A binary block: the length word, the values as native floats, the length word.
Octets binary_block(const std::vector<float>& values) {
  // The word counts the octets of the values alone, not the two words: 32 floats give 128 in a
  // block of 136 octets.
  const auto word = static_cast<std::int32_t>(values.size() * 4);
  Octets block(8 + values.size() * 4);
  std::memcpy(block.data(), &word, 4);
  std::memcpy(block.data() + 4, values.data(), values.size() * 4);
  std::memcpy(block.data() + 4 + values.size() * 4, &word, 4);
  return block;
}

TEST(Listings, FilteredInventoryDumpsTheValuesOfTheChosenRecords) {
  const MixedFile f;
  const std::string dump = f.dir.file("tmp.bin");
  // The TMP records' values: R 10^-D + 10^-D 2^E X, rounded once to single precision.
  std::vector<float> sample(144 * 73), gaussian(32);
  // These are the packed integers expected in the sample record. They reach 1097, so the values
  // run from 2005 / 10 = 200.5 to 3102 / 10 = 310.2, as in its min/max line.
  for (std::size_t i = 0; i < sample.size(); ++i) {
    // The sum is formed in double and cast once at the end. Single-precision steps in between
    // could change the last bit, and the dump is compared octet by octet.
    sample[i] = static_cast<float>(2005 * 0.1 + 0.1 * static_cast<double>((i * 37) % 1098));
  }
  for (std::size_t i = 0; i < gaussian.size(); ++i) {
    gaussian[i] = static_cast<float>(0.1 * static_cast<double>(i));
  }
  // Record 8 in packing order: its reference of 1000 plus 0, 4095, 1, 2, 3 and 100.
  const std::vector<float> counted = {1000, 5095, 1001, 1002, 1003, 1100};

  const std::string tmp_lines = grep(run_dovix({f.path}).out, ":TMP:");
  // Without -grib, -i writes decoded values in the default binary form, one block per chosen
  // record.
  const ProgramResult r = run_dovix({f.path, "-i", "-o", dump}, tmp_lines);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // Three blocks end to end: 10512, 32 and 6 floats with two words each, 42056 + 136 + 32 = 42224
  // octets.
  EXPECT_EQ(read_file(dump),
            concat({binary_block(sample), binary_block(gaussian), binary_block(counted)}));
}

}  // namespace
}  // namespace dovix::test
