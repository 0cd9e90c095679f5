// Malformed files, each a few octets built on purpose, with the exact message and status
// each gets. Every case also runs with -V (which unpacks everything) and with a text dump,
// so that under the sanitizers no path reads outside the record.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/packing_builder.h"
#include "support/run_program.h"
#include "support/second_order_builder.h"

namespace dovix::test {
namespace {

// IS 8 + PDS 28 + GDS 32 (4 x 3 lat/lon) + BDS 29 (12 values of 12 bits: 0..11) + end 4:
// 101 octets; the GDS starts at octet offset 36, the BDS at 68, the end section at 97.
GribRecord base(int values = 12) {
  GribRecord r;
  r.gds = latlon_gds(4, 3);
  std::vector<std::uint64_t> ints;
  for (int i = 0; i < values; ++i) ints.push_back(static_cast<std::uint64_t>(i));
  r.bds = make_bds(ints, BdsFields{});
  return r;
}

Octets prefix(const Octets& o, std::size_t n) {
  return Octets(o.begin(), o.begin() + n);
}

// The reports of a first record that its octets do not frame: the octets where its
// sections end are not "7777", the input ends before them, or they lie past its length.
std::string end_report(const char* octets) {
  return std::string("record 1 at byte 0: missing end section, ") + octets +
         " where its sections end\n";
}
std::string past_input(std::size_t length) {
  return "record 1 at byte 0: its length of " + std::to_string(length) +
         " octets goes past the end of the input\n";
}
std::string sections_past(std::size_t length) {
  return "record 1 at byte 0: its sections end past its length of " + std::to_string(length) +
         " octets\n";
}

std::string grid_report(int held, long long points, int len, int unused, int bits) {
  char s[200];
  std::snprintf(s, sizeof s,
                "grib header at record 1: two values of nxny %d %lld\n"
                "   LEN %d DataStart 11 UnusedBits %d #Bits %d\n",
                held, points, len, unused, bits);
  return s;
}

// The report of an input in which no record was found, with its hint line.
std::string no_record(const std::string& hint) {
  return "no GRIB edition 1 record found\n" + hint;
}

bool finds_no_record(const std::string& err) {
  return err.find("no GRIB edition 1 record found\n") != std::string::npos;
}

struct Case {
  std::string name;
  Octets file;
  std::string err;  // the same for -s, -V and a text dump
  int status;
  std::optional<std::string> short_listing;  // -s output, when it is worth checking
  std::optional<std::string> value_line;     // the -V min/max line
  // Where the values are needed (-V and a value dump) and differ from the listing's.
  std::optional<std::string> values_err = std::nullopt;
  std::optional<int> values_status = std::nullopt;
};

// A record whose values cannot be decoded: listed (-s, status 0), refused or found bad
// where its values are needed.
// `report` is the grid size's, on standard error (status 15) in every run.
Case undecodable(std::string name, const GribRecord& r, const std::string& message,
                 const std::string& report = "") {
  const std::string listed = "1:0:d=96031800:TMP:sfc:anl:NAve=0\n";
  return {std::move(name),
          r.bytes(),
          report,
          report.empty() ? 0 : 15,
          listed,
          std::nullopt,
          report + "record 1: " + message + "\n",
          8};
}

std::vector<Case> cases() {
  const Octets good = base().bytes();
  const std::string listed = "1:0:d=96031800:TMP:sfc:anl:NAve=0\n";
  std::vector<Case> c;
  const std::string no_whole_record =
      no_record("  it begins with \"GRIB\" but holds no whole record\n");
  c.push_back(
      {"cut in the indicator section", prefix(good, 20), no_whole_record, 8, "", std::nullopt});
  c.push_back(
      {"36 octets: no record start", prefix(good, 36), no_whole_record, 8, "", std::nullopt});
  for (const int edition : {0, 3, 255}) {
    Octets other = good;
    other[7] = static_cast<std::uint8_t>(edition);
    c.push_back({"\"GRIB\" of edition " + std::to_string(edition), other, no_whole_record, 8, "",
                 std::nullopt});
  }
  // GRIB edition 2: "GRIB", 2 reserved octets, the discipline, 2, then an 8-octet length.
  const Octets edition2 = {'G', 'R', 'I', 'B', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 20};
  c.push_back({"GRIB2 message", edition2_message(20),
               no_record("  it holds 1 GRIB edition 2 message(s), the first at byte 0: dovix reads "
                         "edition 1 only\n"),
               8, "", std::nullopt});
  // Cut short, it is no message: octets that begin with "GRIB".
  c.push_back({"GRIB2 header cut short", prefix(edition2, 11),
               no_record("  it begins with \"GRIB\" but holds no whole record\n"), 8, "",
               std::nullopt});
  c.push_back({"gzip header on a GRIB record", concat({{0x1f, 0x8b, 0x08, 0x00}, good}), "", 0,
               "1:4:d=96031800:TMP:sfc:anl:NAve=0\n", std::nullopt});
  c.push_back(
      {"cut after 37 octets", prefix(good, 37), past_input(good.size()), 8, "", std::nullopt});
  c.push_back({"cut in the GDS", prefix(good, 50), past_input(good.size()), 8, "", std::nullopt});
  c.push_back({"cut in the BDS", prefix(good, 80), past_input(good.size()), 8, "", std::nullopt});
  c.push_back(
      {"cut in the end section", prefix(good, 99), past_input(good.size()), 8, "", std::nullopt});

  GribRecord r = base();
  r.total_length = 0;
  c.push_back(
      {"total length 0", r.bytes(), "GRIB record of length 0 at byte 0\n", 8, "", std::nullopt});
  r.total_length = 1;
  c.push_back({"total length 1", r.bytes(), sections_past(1), 8, "", std::nullopt});
  r.total_length = 60;
  c.push_back({"total length inside the GDS", r.bytes(), sections_past(60), 8, "", std::nullopt});
  r.total_length = 200;
  // Its sections end on "7777", but no end section stands where its length ends: ecCodes
  // reads no message there either.
  c.push_back({"total length beyond the file", r.bytes(), past_input(200), 8, "", std::nullopt});

  // A zero section length makes the next section start where it does; the end-section
  // test then looks at the octets there.
  r = base();
  r.pds_length = 0;  // GDS and BDS at octet 8, whose lengths read 0: PDS octets 1-4
  c.push_back({"PDS length 0", r.bytes(), end_report(" 0  0  0  2"), 8, "", std::nullopt});
  r = base();
  r.gds_length = 0;
  c.push_back({"GDS length 0", r.bytes(), end_report(" 0  0  0  0"), 8, "", std::nullopt});
  r = base();
  r.bds_length = 0;
  c.push_back({"BDS length 0", r.bytes(), end_report(" 0  0  0  0"), 8, "", std::nullopt});
  r = base();
  r.gds_length = 200;
  c.push_back(
      {"GDS past the record", r.bytes(), sections_past(r.bytes().size()), 8, "", std::nullopt});

  // Sections shorter than their fixed octets read on into the next section.
  r = base();
  r.gds->resize(10);
  c.push_back({"GDS of 10 octets", r.bytes(), "", 0, listed, std::nullopt});
  r = base();
  r.bds.resize(8);  // octets 9-11 are the end section's: 55 bits per value, no whole value
  c.push_back({"BDS of 8 octets", r.bytes(), grid_report(0, 12, 8, 0, 55), 15, listed,
               // R is 00 00 37 37: 0x3737 / 2^24 * 16^-64
               "  min/max data 3.40282e+38 -3.40282e+38  num bits 55  BDS_Ref 7.27607e-81  "
               "DecScale 0 BinScale 0\n"});

  // BDS octets 5-8 are the end section's, 9-11 lie past the record: the fixed fields there
  // read 0 (no bits per value, so no check), never the octets the file holds next.
  r = base();
  r.bds.resize(4);
  c.push_back({"BDS of 4 octets before other octets", concat({r.bytes(), Octets(40, 0x5A)}), "", 0,
               listed,
               // R is 37 37 00 00: 0x370000 / 2^24 * 16^(55-64) = 55 * 2^-44; E is 37 37,
               // 14135: 2^E is infinite and R + 2^E * 0 not a number, so no value is taken.
               "  min/max data 3.40282e+38 -3.40282e+38  num bits 0  BDS_Ref 3.12639e-12  "
               "DecScale 0 BinScale 14135\n"});

  // Bitmaps.
  r = base(8);
  r.bms = make_bms(std::vector<bool>(8, true));  // 8 bits for a grid of 12
  c.push_back({"bitmap shorter than the grid", r.bytes(), "", 0, listed,
               "  min/max data 0 7  num bits 12  BDS_Ref 0  DecScale 0 BinScale 0\n"});
  r = base();
  r.bms = make_bms({}, 5);  // predefined: the 12 bits are the BDS's first, 0x00 0x00: all missing
  c.push_back({"predefined bitmap", r.bytes(), grid_report(24, 12, 29, 0, 12), 15, listed,
               "  min/max data 3.40282e+38 -3.40282e+38  num bits 12  BDS_Ref 0  DecScale 0 "
               "BinScale 0\n"});

  // Data: too few values, and the widest values of 31 and 32 bits, unsigned.
  r = base(10);
  c.push_back({"BDS too short for its values", r.bytes(), grid_report(10, 12, 26, 0, 12), 15,
               listed,  // the last two values are the end section's 0x373 and 0x737
               "  min/max data 0 1847  num bits 12  BDS_Ref 0  DecScale 0 BinScale 0\n"});
  for (const int bits : {31, 32}) {
    r = base();
    BdsFields f;
    f.bits_per_value = bits;
    r.bds = make_bds(std::vector<std::uint64_t>(12, (std::uint64_t{1} << bits) - 1), f);
    c.push_back({std::to_string(bits) + " bits per value", r.bytes(), "", 0, listed,
                 bits == 31 ? "  min/max data 2.14748e+09 2.14748e+09  num bits 31  BDS_Ref 0  "
                              "DecScale 0 BinScale 0\n"
                            : "  min/max data 4.29497e+09 4.29497e+09  num bits 32  BDS_Ref 0  "
                              "DecScale 0 BinScale 0\n"});
  }
  r = base();
  r.gds = latlon_gds(0, 3);
  c.push_back({"nx 0", r.bytes(), grid_report(12, 0, 29, 0, 12), 15, listed,
               "  min/max data 3.40282e+38 -3.40282e+38  num bits 12  BDS_Ref 0  DecScale 0 "
               "BinScale 0\n"});
  // A quasi-regular grid (nx or ny 65535) whose PL list, from GDS octet 33, is cut by the
  // end of the GDS (34 octets: one row of the 3 the list needs).
  const std::string past_gds =
      "record 1: the PL list of the quasi-regular grid runs past the GDS\n";
  r = base();
  r.gds = latlon_gds(65535, 3);
  r.gds->resize(34);
  c.push_back({"nx 65535: PL list past the GDS", r.bytes(), past_gds, 8, "", std::nullopt});
  r = base();
  r.gds = latlon_gds(4, 65535);
  r.gds->resize(34);
  c.push_back({"ny 65535: PL list past the GDS", r.bytes(), past_gds, 8, "", std::nullopt});
  // A GDS of 32 octets holds no PL list: 65535 columns of 3 rows are a regular grid, which
  // the 12 values of the BDS do not fill.
  r = base();
  r.gds = latlon_gds(65535, 3);
  c.push_back({"nx 65535 without a PL list", r.bytes(), grid_report(12, 196605, 29, 0, 12), 15,
               listed, std::nullopt});

  r = base();
  r.gds = quasi_regular_gds(latlon_gds(0, 0), {0, 0, 0});
  c.push_back({"PL list of no points", r.bytes(),
               "record 1: the PL list of the quasi-regular grid holds no points\n", 8, "",
               std::nullopt});
  r = base();
  r.gds = quasi_regular_gds(latlon_gds(0, 0), {4, 4, 4});
  put_u8(*r.gds, 5, 200);  // the list's octet lies past the GDS of 38 octets
  c.push_back({"PL list location past the GDS", r.bytes(), past_gds, 8, "", std::nullopt});

  // Records past 8 MiB: the length in units of 120 octets (top bit of IS octets 5-7) less
  // the stored BDS length (below 120) plus 4. The base record coded so: 1 unit, BDS 23.
  r = base();
  r.large_record_coding = true;
  c.push_back({"large-record coding of a short record", r.bytes(), "", 0, listed,
               "  min/max data 0 11  num bits 12  BDS_Ref 0  DecScale 0 BinScale 0\n"});
  r.large_record_coding = false;
  r.total_length = 0x800000 | 100;  // 100 x 120 - 29 + 4 octets
  c.push_back({"large-record length past the file", r.bytes(),
               "record 1 at byte 0: large-record length 11975 goes past the end of the file\n", 8,
               "", std::nullopt});
  r.total_length = 0x800001;
  r.bds_length = 119;  // 120 - 119 + 4: the end would lie in the indicator section
  c.push_back({"large-record length before the sections", r.bytes(),
               "record 1 at byte 0: large-record length 5 ends before its sections\n", 8, "",
               std::nullopt});
  r.total_length = 0x800001;
  r.bds_length = std::nullopt;  // 120 - 29 + 4 = 95: the end at 91, inside the packed data
  c.push_back({"large-record length that misses the end section", r.bytes(),
               end_report(" 0 80  9  0"), 8, "", std::nullopt});

  // Packings that are refused, and headers whose counts do not fit the record.
  r = base();
  r.bds = make_extended_bds(std::vector<std::uint64_t>(12, 1), BdsFields{}, 0, 0, 0x40);
  c.push_back(undecodable("matrix of values", r, "values not decoded: matrix of values"));
  r.bds = make_extended_bds({}, BdsFields{}, 200, 55);
  r.bds.resize(24);  // no room for the coefficients: no values, and the grid has 12 points
  c.push_back(undecodable("extended header of 255 coefficients in 24 octets", r,
                          "bad data section: extended BDS header of 1044 octets in a BDS of 24",
                          "grib header at record 1: two values of nxny 0 12\n"
                          "   LEN 24 DataStart 14 UnusedBits 0 #Bits 12\n"));
  r.bds = make_ieee_bds(std::vector<double>(12, 1.5), 4);
  c.push_back(undecodable("IEEE precision 4", r, "values not decoded: IEEE values of precision 4"));
  r.bds = make_ieee_bds(std::vector<double>(12, 1.5), 1);
  r.bms = make_bms(std::vector<bool>(10, true));
  // The bitmap's two padding bits count as missing: 12 values and 2 missing points.
  c.push_back(undecodable("IEEE under a bitmap of 10 bits for 12 points", r,
                          "bad data section: bitmap of 10 bits for 12 points",
                          "grib header at record 1: two values of nxny 14 12\n"
                          "   LEN 60 DataStart 14 UnusedBits 0 #Bits 16\n"));
  r = base();
  r.gds = spectral_gds(2, 2, 2);  // 12 reals
  r.bds = make_spectral_simple_bds(1.0, std::vector<std::uint64_t>(11, 3), BdsFields{});
  r.bds[3] |= 0x10;
  c.push_back(undecodable("spherical harmonics with extended flags", r,
                          "values not decoded: spherical harmonics with extended flags"));
  r.gds = spectral_gds(2, 1, 2);
  r.bds = make_spectral_simple_bds(1.0, std::vector<std::uint64_t>(11, 3), BdsFields{});
  // Without a truncation of its own the grid is nx times ny, J times K: 2 points.
  c.push_back(undecodable("pentagonal truncation", r,
                          "values not decoded: spherical harmonics without a triangular "
                          "truncation",
                          "grib header at record 1: two values of nxny 12 2\n"
                          "   LEN 32 DataStart 11 UnusedBits 4 #Bits 12\n"));
  r.gds = spectral_gds(2, 2, 2);
  r.bds = make_spectral_complex_bds(300, 1, std::vector<double>(6, 1.0), {}, BdsFields{});
  c.push_back(undecodable("complex packed part missing", r,
                          "bad data section: complex packed coefficients run past the end of "
                          "the BDS"));
  r.bds = make_spectral_complex_bds(300, 255, {}, {}, BdsFields{});
  c.push_back(undecodable("complex sub-truncation of JS 255", r,
                          "values not decoded: spherical harmonics, sub-truncation not below J"));
  r.gds = spectral_gds(300, 300, 300);
  c.push_back(undecodable("complex sub-truncation of 65792 reals in 18 octets", r,
                          "bad data section: complex sub-truncation of 65792 reals runs past the "
                          "end of the BDS"));
  {
    // 12 points; a general extended header that claims 65535 + 65536 * 255 groups in a
    // BDS of a few octets: nothing is read or allocated past the record.
    r = base();
    r.bds = general_extended_bds({SoGroup{1, 4, std::vector<std::uint64_t>(12, 2)}}, SoHeader{},
                                 SoExtended{});
    put_u16(r.bds, 17, 0xFFFF);
    put_u8(r.bds, 21, 0xFF);
    c.push_back({"second order claiming 16777215 groups", r.bytes(), "", 0, listed, std::nullopt,
                 std::nullopt, 8});
    r = base();
    r.bds = make_bds(std::vector<std::uint64_t>(12, 1), {.flags = 0x40});
    put_u8(r.bds, 14, 0x00);
    c.push_back(undecodable("second order without widths or secondary bitmap", r,
                            "values not decoded: second-order packing of unknown flags"));
  }

  // The search.
  // The edition 2 message is passed over and reported after the listing; a record whose
  // edition octet reads 2 frames no message (its PDS octets are no length ending on
  // "7777") and is passed over as junk.
  c.push_back({"edition 2 then edition 1", concat({edition2_message(101), good}),
               "skipped 1 GRIB edition 2 message(s), the first at byte 0: dovix reads edition 1 "
               "only\n",
               8, "1:101:d=96031800:TMP:sfc:anl:NAve=0\n", std::nullopt});
  Octets other = good;
  other[7] = 2;
  c.push_back({"edition 1 marked 2 then edition 1", concat({other, good}), "", 0,
               "1:101:d=96031800:TMP:sfc:anl:NAve=0\n", std::nullopt});
  c.push_back({"GRIB across the window overlap", concat({junk(1022), good}), "", 0,
               "1:1022:d=96031800:TMP:sfc:anl:NAve=0\n", std::nullopt});
  return c;
}

TEST(MalformedInput, EachCaseGetsItsMessageAndStatus) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    write_file(path, c.file);
    const ProgramResult s = run_dovix({path, "-s"});
    EXPECT_EQ(s.err, c.err);
    EXPECT_EQ(s.status, c.status);
    if (c.short_listing) {
      EXPECT_EQ(s.out, *c.short_listing);
    }

    const std::string values_err = c.values_err.value_or(c.err);
    const int values_status = c.values_status.value_or(c.status);
    const ProgramResult v = run_dovix({path, "-V"});
    if (c.values_err) {
      EXPECT_EQ(v.err, values_err);
    } else if (c.values_status) {
      // A message of its own naming the record; what it says is the decoder's.
      EXPECT_EQ(v.err.rfind("record 1: bad data section: ", 0), 0u) << v.err;
    } else {
      EXPECT_EQ(v.err, c.err);
    }
    EXPECT_EQ(v.status, values_status);
    if (c.value_line) {
      EXPECT_NE(v.out.find(*c.value_line), std::string::npos) << v.out;
    }

    const ProgramResult t = run_dovix({path, "-d", "1", "-text", "-o", dir.file("d")});
    const bool found = !finds_no_record(c.err) && (c.status != 0 || !s.out.empty());
    if (c.values_status) {
      EXPECT_EQ(t.err, v.err);
      EXPECT_EQ(t.status, values_status);
      // Nothing of the record reaches the dump.
      EXPECT_TRUE(read_file(dir.file("d")).empty());
    } else {
      EXPECT_EQ(t.err, found ? c.err : "missing GRIB record(s)\n");
      EXPECT_EQ(t.status, found ? c.status : 8);
    }

    // Coordinates too: a record that ends the run has written nothing of itself (a run may
    // also end on what follows its records, such as edition 2 messages).
    for (const std::vector<std::string>& coordinates :
         {std::vector<std::string>{"-d", "1", "-csv"}, {"-d", "1", "-at", "45,10"}}) {
      std::vector<std::string> args = {path, "-o", dir.file("d")};
      args.insert(args.end(), coordinates.begin(), coordinates.end());
      const ProgramResult g = run_dovix(args);
      EXPECT_TRUE(g.status == 0 || g.status == 8 || g.status == 15) << g.status;
      if (g.status == 8) {
        EXPECT_NE(g.err, "");
      }
      const bool refused =
          g.err.rfind("record 1: ", 0) == 0 || g.err.find("\nrecord 1: ") != std::string::npos;
      if (g.status == 8 && refused) {
        EXPECT_TRUE(read_file(dir.file("d")).empty()) << g.err;
      }
    }
  }
}

// Each case after six sound records, one of the two larger ones under a bitmap: decoding with
// several threads ends at the same point with the same message, status and output.
TEST(MalformedInput, EveryThreadCountEndsAtTheSameRecord) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  const std::vector<Octets> sound = {
      large_record(true).bytes(),  base().bytes(), sample_record().bytes(),
      large_record(false).bytes(), base().bytes(), sample_record().bytes()};
  std::string list;
  std::size_t position = 0;
  for (std::size_t k = 0; k <= sound.size(); ++k) {
    list += std::to_string(k + 1) + ":" + std::to_string(position) + "\n";
    if (k < sound.size()) position += sound[k].size();
  }
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<Octets> parts = sound;
    parts.push_back(c.file);
    write_file(path, concat(parts));
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"-V"}, {"-i", "-text", "-o", "d"}}) {
      SCOPED_TRACE(testing::PrintToString(mode));
      std::vector<std::string> args = {"f.grb", "-j", "1"};
      args.insert(args.end(), mode.begin(), mode.end());
      const ProgramResult sequential = run_dovix(args, list, dir.path());
      const Octets sequential_dump = read_file(dir.file("d"));
      // (The list's entry for the case finds no record where the case has none.)
      // (After the sound records a case without a record has no report of its own.)
      if (mode[0] == "-V" && !finds_no_record(c.err)) {
        EXPECT_EQ(sequential.status, c.values_status.value_or(c.status));
      }
      for (const char* threads : {"2", "3", "8"}) {
        SCOPED_TRACE(threads);
        args[2] = threads;
        const ProgramResult parallel = run_dovix(args, list, dir.path());
        EXPECT_EQ(parallel.out, sequential.out);
        EXPECT_EQ(parallel.err, sequential.err);
        EXPECT_EQ(parallel.status, sequential.status);
        EXPECT_TRUE(read_file(dir.file("d")) == sequential_dump);
      }
    }
  }
}

}  // namespace
}  // namespace dovix::test
