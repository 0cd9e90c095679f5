// Whole-program tests of the value dumps: the octets of the binary, IEEE and text blocks
// for records built octet by octet, with the expected values worked out from the packing
// rule float(R * 10^-D + (10^-D * 2^E) * X).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// Runs the program on records built in memory and checks its exit status, its error text and the
// octets of the dump file. Expected values are computed in double and narrowed to float, then
// native, big_endian and text_lines turn them into the octets of one format, and a test joins
// these with length words or a grid line into the whole file. Each test has its own TempDir, but
// runs inside a test share one dump file, so a run without -append must replace what the run
// before it left.
constexpr float missing = 9.999e20f;

// A 3 x 2 grid whose third point is missing: R = 2005, D = 2, E = -1, 12 bits.
const std::vector<std::uint64_t> kInts = {0, 1, 4095, 17, 1000};
const std::vector<bool> kPresent = {true, true, false, true, true, true};

// Five packed integers serve six points, since the bitmap leaves out the third; make_bds must
// therefore get as many integers as kPresent has true entries.
GribRecord small_grid() {
  GribRecord r;
  put_signed16(r.pds, 27, 2);
  r.gds = latlon_gds(3, 2);
  r.bms = make_bms(kPresent);
  BdsFields f;
  f.bits_per_value = 12;
  f.reference = 2005.0;
  f.binary_scale = -1;
  r.bds = make_bds(kInts, f);
  return r;
}

// Only a present point advances `next`, so 4095 lands on the fourth point, not the third. The
// values come to 20.05, 20.055, missing, 40.525, 20.135 and 25.05.
std::vector<float> small_grid_values() {
  const double dec = 0.1 * 0.1;  // 10^-2 as the scale factors take it: 1/10, squared
  std::vector<float> values;
  std::size_t next = 0;
  for (const bool present : kPresent) {
    values.push_back(present ? static_cast<float>(2005.0 * dec +
                                                  (dec * 0.5) * static_cast<double>(kInts[next++]))
                             : missing);
  }
  return values;
}

// The length is passed explicitly because a word such as 24 holds zero octets, which would end a C
// string early.
std::string native(std::int32_t word) {
  char octets[4];
  std::memcpy(octets, &word, 4);
  return std::string(octets, 4);
}

std::string native(const std::vector<float>& values) {
  std::string out(values.size() * 4, '\0');
  // An empty vector may hand out a null pointer, which memcpy does not accept even for zero
  // octets.
  if (!values.empty()) std::memcpy(out.data(), values.data(), out.size());
  return out;
}

// The host's own bit pattern of each value, most significant octet first.
std::string big_endian(const std::vector<float>& values) {
  std::string out;
  for (const float v : values) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    // The cast to char keeps the low eight bits of the shifted pattern: 20.05f is 0x41A06666 and
    // gives 41 A0 66 66.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(bits >> shift));
  }
  return out;
}

// Makes a length word; the braces build a string of exactly four characters, zeros included, so 24
// becomes 00 00 00 18.
std::string big_endian(std::uint32_t word) {
  return {static_cast<char>(word >> 24), static_cast<char>(word >> 16),
          static_cast<char>(word >> 8), static_cast<char>(word)};
}

std::string text_lines(const std::vector<float>& values) {
  std::string out;
  char line[64];
  for (const float v : values) {
    std::snprintf(line, sizeof line, "%g\n", static_cast<double>(v));
    out += line;
  }
  return out;
}

std::string as_string(const Octets& octets) {
  return std::string(octets.begin(), octets.end());
}

// The options added to the common command line, and the entire contents the dump file must then
// have.
struct DumpCase {
  std::vector<std::string> options;
  std::string dump;
};

TEST(DumpFormats, EveryFormatOfOneRecord) {
  TempDir dir;
  const std::string grib = dir.file("f.grb"), out = dir.file("out");
  write_file(grib, small_grid().bytes());
  const std::vector<float> v = small_grid_values();
  // Checks the helper against separately written arithmetic, 2005 / 100 + 1 * 0.005, before the
  // cases rely on it.
  ASSERT_EQ(v[1], static_cast<float>(20.05 + 0.005));
  const std::string values_bin = native(v), values_ieee = big_endian(v);
  // The length word counts value octets only, 6 * 4 = 24. It stays 24 under -M as well, although
  // nx and ny then add eight octets between the two words.
  const std::string word = native(24), nx = native(3), ny = native(2);

  // Of -nh and -h the later one wins. -M changes the binary block alone: the IEEE block has no
  // place for the grid size, and the text block already starts with it unless -nh drops that line.
  const DumpCase cases[] = {
      {{}, word + values_bin + word},
      {{"-bin"}, word + values_bin + word},
      {{"-bin", "-h"}, word + values_bin + word},
      {{"-nh"}, values_bin},
      {{"-nh", "-h"}, word + values_bin + word},
      {{"-M"}, word + nx + ny + values_bin + word},
      {{"-M", "-nh"}, nx + ny + values_bin},
      {{"-ieee"}, big_endian(24) + values_ieee + big_endian(24)},
      {{"-ieee", "-M"}, big_endian(24) + values_ieee + big_endian(24)},
      {{"-ieee", "-nh"}, values_ieee},
      {{"-text"}, "3 2\n" + text_lines(v)},
      {{"-text", "-M"}, "3 2\n" + text_lines(v)},
      {{"-text", "-nh"}, text_lines(v)},
  };
  for (const DumpCase& c : cases) {
    std::vector<std::string> args = {grib, "-d", "1", "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(as_string(read_file(out)), c.dump);
  }
  EXPECT_EQ(text_lines({missing}), "9.999e+20\n");
  // -M lists nothing.
  EXPECT_EQ(run_dovix({grib, "-d", "1", "-M", "-o", out}).out, "");
}

// The old contents look like a text dump themselves, so a run that replaced the file or wrote over
// its start would show up in the comparison.
TEST(DumpFormats, AppendKeepsWhatTheDumpFileHeldInEveryFormat) {
  TempDir dir;
  const std::string grib = dir.file("f.grb"), out = dir.file("out");
  const Octets record = small_grid().bytes();
  write_file(grib, record);
  const std::vector<float> v = small_grid_values();
  const std::string old = "3 2\n1.5\n";
  const DumpCase cases[] = {
      {{"-text"}, old + "3 2\n" + text_lines(v)},
      {{"-text", "-nh"}, old + text_lines(v)},
      {{"-bin"}, old + native(24) + native(v) + native(24)},
      {{"-ieee", "-nh"}, old + big_endian(v)},
      {{"-grib"}, old + as_string(record)},
  };
  for (const DumpCase& c : cases) {
    std::vector<std::string> args = {grib, "-d", "1", "-append", "-o", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    // Restored for each case, as the run before has already appended its own block to the same
    // file.
    write_file(out, Octets(old.begin(), old.end()));
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(as_string(read_file(out)), c.dump);
  }
}

TEST(DumpFormats, SelectionByPositionAndByList) {
  // Three records behind junk; the list names the third, the first and the third again.
  TempDir dir;
  const std::string grib = dir.file("f.grb"), out = dir.file("out");
  // Leading junk puts the first record at octet 77, so a position cannot be confused with an
  // offset counted from the first record.
  Octets file = junk(77);
  std::vector<std::int64_t> positions;
  std::vector<std::string> blocks;
  // Record k holds k and 10k + 1, that is 0 and 1, 1 and 11, 2 and 21, so each block shows which
  // record it came from.
  for (std::uint64_t k = 0; k < 3; ++k) {
    GribRecord r;
    r.gds = latlon_gds(2, 1);
    BdsFields f;
    f.bits_per_value = 8;
    r.bds = make_bds({k, 10 * k + 1}, f);
    // Taken before the record is joined on, while the size of the file so far is still the
    // record's starting octet.
    positions.push_back(static_cast<std::int64_t>(file.size()));
    file = concat({file, r.bytes(), junk(30, 3 + static_cast<std::uint32_t>(k))});
    // Two values of four octets make the length word 8.
    blocks.push_back(big_endian(8) +
                     big_endian({static_cast<float>(k), static_cast<float>(10 * k + 1)}) +
                     big_endian(8));
  }
  write_file(grib, file);
  // The index counts from 0 while record numbers on the command line and in the list count from 1,
  // so pos(1) belongs to record 2.
  const auto pos = [&](int i) { return std::to_string(positions[i]); };

  ProgramResult r = run_dovix({grib, "-p", pos(1), "-ieee", "-o", out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(as_string(read_file(out)), blocks[1]);

  // The list decides the order and may name a record twice; what follows the position can be empty
  // or hold more fields.
  r = run_dovix({grib, "-i", "-ieee", "-o", out},
                "3:" + pos(2) + ":\n1:" + pos(0) + ":d=96031800\n3:" + pos(2) + ":\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(as_string(read_file(out)), blocks[2] + blocks[0] + blocks[2]);

  // Relies on the file left by the list run: the block of record 2 must follow the three already
  // there.
  r = run_dovix({grib, "-d", "2", "-ieee", "-append", "-o", out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(as_string(read_file(out)), blocks[2] + blocks[0] + blocks[2] + blocks[1]);
}

TEST(DumpFormats, GribCopyUnderVeryVerboseIsWrittenOnce) {
  TempDir dir;
  const Octets record = small_grid().bytes();
  write_file(dir.file("f.grb"), record);
  const ProgramResult r =
      run_dovix({dir.file("f.grb"), "-d", "1", "-V", "-grib", "-o", dir.file("out")});
  EXPECT_EQ(r.status, 0);
  // Comparing the whole file catches a second copy, which would double its length.
  EXPECT_EQ(read_file(dir.file("out")), record);
}

TEST(DumpFormats, DisagreementIsReportedAndTheRecordStillDumped) {
  // Record 3: a 144 x 73 grid whose BDS holds 10000 12-bit values (15011 octets). The
  // 10512 points read on into the end section (four 0x37: the values 0x373 and 0x737)
  // and past the record, where they are missing.
  TempDir dir;
  std::vector<std::uint64_t> ints(10000);
  for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = (i * 7) % 4096;
  GribRecord bad;
  put_signed16(bad.pds, 27, 1);
  bad.gds = latlon_gds(144, 73);
  BdsFields f;
  f.bits_per_value = 12;
  f.reference = 2005.0;
  bad.bds = make_bds(ints, f);
  // 10000 values of 12 bits fill 15000 octets, and 11 octets of section header come before them.
  // The report below quotes this length, so it is settled first.
  ASSERT_EQ(bad.bds.size(), 15011u);
  const GribRecord good = sample_record();
  // The faulty record has good ones on both sides, so both skipping to it and stopping short of it
  // can be tried.
  write_file(dir.file("f.grb"), concat({good.bytes(), good.bytes(), bad.bytes(), good.bytes()}));
  const std::string report =
      "grib header at record 3: two values of nxny 10000 10512\n"
      "   LEN 15011 DataStart 11 UnusedBits 0 #Bits 12\n";

  ProgramResult r = run_dovix({dir.file("f.grb")});
  EXPECT_EQ(r.status, 15);
  EXPECT_EQ(r.err, report);

  r = run_dovix({dir.file("f.grb"), "-d", "3", "-nh", "-o", dir.file("out")});
  EXPECT_EQ(r.status, 15);
  EXPECT_EQ(r.err, report);
  std::vector<float> expected;
  const double dec = 0.1;
  for (const std::uint64_t x : ints) {
    expected.push_back(static_cast<float>(2005.0 * dec + dec * static_cast<double>(x)));
  }
  // The end section's 32 bits hold two whole 12-bit values, 883 and 1847, which unpack to 288.8
  // and 385.2; the 8 bits left over are too few for a third.
  expected.push_back(static_cast<float>(2005.0 * dec + dec * 0x373));
  expected.push_back(static_cast<float>(2005.0 * dec + dec * 0x737));
  // Fills the last 510 points, 10512 - 10002, with the missing value.
  expected.resize(10512, missing);
  EXPECT_EQ(as_string(read_file(dir.file("out"))), native(expected));

  // Another record dumped: the report of record 3 is not reached, the status is 0.
  r = run_dovix({dir.file("f.grb"), "-d", "2", "-o", dir.file("out")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST(DumpFormats, IeeeOctetsOfValuesBeyondTheNormalRange) {
  // 3 * 2^-140 is a subnormal single, 2^200 is beyond every single: its IEEE form is the
  // infinity.
  TempDir dir;
  GribRecord tiny;
  BdsFields f;
  f.bits_per_value = 8;
  f.binary_scale = -140;
  tiny.bds = make_bds({3, 0}, f);
  GribRecord huge;
  f.binary_scale = 200;
  huge.bds = make_bds({1}, f);
  write_file(dir.file("f.grb"), concat({tiny.bytes(), huge.bytes()}));
  // With -nh the two records' values lie end to end, 12 octets in all. The first is 3 * 2^-140 =
  // 1536 * 2^-149, so its bits are 0x00000600.
  const ProgramResult r =
      run_dovix({dir.file("f.grb"), "-i", "-ieee", "-nh", "-o", dir.file("out")},
                "1:0:\n2:" + std::to_string(tiny.bytes().size()) + ":\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("out")),
            (Octets{0x00, 0x00, 0x06, 0x00, 0, 0, 0, 0, 0x7F, 0x80, 0x00, 0x00}));
}

TEST(DumpFormats, RecordWithoutPointsGivesEmptyBlocks) {
  // Neither GDS nor BMS and 0 bits per value: no grid size, so nx 0, ny 1, no values.
  TempDir dir;
  GribRecord r;
  BdsFields f;
  f.bits_per_value = 0;
  f.reference = 5.0;
  r.bds = make_bds({}, f);
  write_file(dir.file("f.grb"), r.bytes());
  // Without values the length words are still written, both zero, and -M puts 0 and 1 between
  // them. The reference of 5 must not turn up as a value.
  const DumpCase cases[] = {
      {{}, native(0) + native(0)},
      {{"-M"}, native(0) + native(0) + native(1) + native(0)},
      {{"-ieee"}, std::string(8, '\0')},
      {{"-text"}, "0 1\n"},
      {{"-text", "-nh"}, ""},
  };
  for (const DumpCase& c : cases) {
    std::vector<std::string> args = {dir.file("f.grb"), "-d", "1", "-o", dir.file("out")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const ProgramResult p = run_dovix(args);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(as_string(read_file(dir.file("out"))), c.dump);
  }
}

TEST(DumpFormats, GridsBeyondTheLimitStopBeforeAnythingIsWritten) {
  // 65534 x 65534 values would take 17178820624 octets; the refusal comes before unpacking.
  TempDir dir;
  GribRecord r;
  // The product, 4294705156, still fits an unsigned 32-bit integer but not a signed one, and the
  // messages must print it in full.
  r.gds = latlon_gds(65534, 65534);
  // Two 12-bit values take 3 octets after the 11 of the header, hence the LEN 14 and the count of
  // 2 in the report.
  r.bds = make_bds({1, 2}, BdsFields{});
  write_file(dir.file("f.grb"), r.bytes());
  for (const char* format : {"-bin", "-ieee"}) {
    SCOPED_TRACE(format);
    const ProgramResult p =
        run_dovix({dir.file("f.grb"), "-d", "1", format, "-o", dir.file("out")});
    EXPECT_EQ(p.status, 8);
    EXPECT_EQ(p.err,
              "grib header at record 1: two values of nxny 2 4294705156\n"
              "   LEN 14 DataStart 11 UnusedBits 0 #Bits 12\n"
              "record 1: 4294705156 grid points, more than a GRIB record can hold\n");
    // Not even the leading length word may have reached the file.
    EXPECT_EQ(read_file(dir.file("out")), Octets{});
  }
}

}  // namespace
}  // namespace dovix::test
