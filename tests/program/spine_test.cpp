// Whole-program tests of the command line, the record search and selection, the GRIB
// copy and the exit statuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/usage_text.h"

namespace dovix::test {
namespace {

const std::string kUsage = usage_text(DOVIX_BINARY);

// Three distinct small records with junk before, between and after them.
struct ThreeRecords {
  TempDir dir;
  std::string path = dir.file("f.grb");
  std::string dump = dir.file("out");
  std::vector<Octets> records;
  std::vector<std::int64_t> positions;
  std::int64_t size = 0;  // of the whole file, junk after the last record included

  ThreeRecords() {
    Octets file = junk(100);
    for (int i = 0; i < 3; ++i) {
      GribRecord r;
      put_u8(r.pds, 9, 11 + i);
      r.bds = make_bds({1, 2, 3, static_cast<std::uint64_t>(i)}, BdsFields{});
      records.push_back(r.bytes());
      positions.push_back(static_cast<std::int64_t>(file.size()));
      file = concat({file, records.back(), junk(50 + 10 * i, 7 + i)});
    }
    write_file(path, file);
    size = static_cast<std::int64_t>(file.size());
  }
  std::string pos(int i) const { return std::to_string(positions[i]); }
};

TEST(Program, NoArgumentsPrintsTheUsage) {
  const ProgramResult r = run_dovix({});
  EXPECT_EQ(r.err, kUsage);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 8);
}

TEST(Program, CommandLinesWithoutAFileOrAValueGiveTheUsage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-v"},
                                               {"f.grb", "-d"},
                                               {"f.grb", "-o"},
                                               {"f.grb", "-p"},
                                               {"f.grb", "-j"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.err, kUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 8);
  }
}

// A thread count is digits alone, 0 to 256; anything else is refused before the file is
// opened (it need not exist), naming the value.
TEST(Program, ThreadCountsOutsideTheRangeAreRefused) {
  for (const char* value :
       {"abc", "-1", "257", "1000", "4x", "", " 4", "+4", "99999999999999999999"}) {
    SCOPED_TRACE(value);
    const ProgramResult r = run_dovix({"missing.grb", "-V", "-j", value});
    EXPECT_EQ(r.err, std::string("-j ") + value + ": not a thread count from 0 to 256\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 8);
  }
  ThreeRecords f;
  for (const char* value : {"0", "256", "007"}) {
    SCOPED_TRACE(value);
    const ProgramResult r = run_dovix({f.path, "-V", "-j", value});
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(Program, HelpAndVersionAnswerOnStandardOutput) {
  const std::string version = "dovix " DOVIX_PROJECT_VERSION "\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int status;
  };
  const Case cases[] = {
      {{"--help"}, kUsage, "", 0},
      {{"--version"}, version, "", 0},
      // Wherever they stand, before the file is opened; the first of the two wins.
      {{"no-such.grb", "-s", "--help"}, kUsage, "", 0},
      {{"-d", "3", "--version", "no-such.grb"}, version, "", 0},
      {{"--version", "--help"}, version, "", 0},
      // As the value of an option they are that value.
      {{"-o", "--help"}, "", kUsage, 8},
      {{"-d", "--version", "no-such.grb"}, "", "could not open file: no-such.grb\n", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult r = run_dovix(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const ProgramResult full = run_shell(std::string(DOVIX_BINARY) + " " + option + " >/dev/full");
    EXPECT_EQ(full.err, "error writing standard output\n");
    EXPECT_EQ(full.status, 8);
  }
}

TEST(Program, PositionsOfEveryRecord) {
  ThreeRecords f;
  const std::string all = f.pos(0) + "\n" + f.pos(1) + "\n" + f.pos(2) + "\n";
  const std::string last = f.pos(2) + "\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A listing from -p starts at the first record at or after the position; one that
  // starts past the last record lists nothing and is no failure (only a listing of the
  // whole file that finds no record is).
  const Case cases[] = {
      {{"-ppos"}, all},
      {{"-ppos", "-p", "0"}, all},
      {{"-ppos", "-p", std::to_string(f.positions[1] - 3)}, f.pos(1) + "\n" + last},
      {{"-ppos", "-p", f.pos(2)}, last},
      {{"-ppos", "-p", std::to_string(f.positions[2] + 1)}, ""},
      {{"-ppos", "-p", std::to_string(f.size - 1)}, ""},
      {{"-ppos", "-p", std::to_string(f.size)}, ""},
      {{"-ppos", "-p", std::to_string(f.size + 1)}, ""},
      {{"-p", std::to_string(f.size), "-ppos"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = {f.path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_dovix(args, "", f.dir.path());  // -p makes the dump file there
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }

  // -d keeps the dump file (created empty) but -ppos still lists every record.
  write_file(f.dump, {1, 2, 3});
  const ProgramResult r = run_dovix({f.path, "-ppos", "-d", "3", "-o", f.dump});
  EXPECT_EQ(r.out, all);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(f.dump), Octets{});
}

TEST(Program, GribCopyBySelection) {
  ThreeRecords f;
  struct Case {
    std::vector<std::string> args;
    std::string input;
    Octets expected;
  };
  const std::vector<Case> cases = {
      {{"-d", "2"}, "", f.records[1]},
      {{"-d", "1"}, "", f.records[0]},
      {{"-d", "0"}, "", f.records[0]},
      {{"-d", "-5"}, "", f.records[0]},
      {{"-d", "x"}, "", f.records[0]},
      {{"-p", "0"}, "", f.records[0]},
      {{"-p", f.pos(1)}, "", f.records[1]},
      {{"-p", std::to_string(f.positions[1] + 1)}, "", f.records[2]},
      {{"-p", f.pos(1), "-d", "2"}, "", f.records[2]},
      {{"-d", "2", "-p", f.pos(0)}, "", f.records[0]},
      {{"-i"}, "", {}},
      {{"-i"},
       "3:" + f.pos(2) + "\n1:0:d=...\n3:" + f.pos(2) + ":\n",
       concat({f.records[2], f.records[0], f.records[2]})},
      // Numbers with leading zeros are decimal: "08" is 8, "010" is 10.
      {{"-i"},
       "08:0" + f.pos(1) + ":\n010:00" + f.pos(2) + ":\n",
       concat({f.records[1], f.records[2]})},
      // A line of more than 199 characters: its rest is read as the next line.
      {{"-i"},
       "1:0:" + std::string(195, 'x') + "2:" + f.pos(1) + "\n",
       concat({f.records[0], f.records[1]})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + c.input.substr(0, 40));
    std::vector<std::string> args = {f.path, "-grib", "-o", f.dump};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_dovix(args, c.input);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(f.dump), c.expected);
  }
}

TEST(Program, AppendKeepsTheOldContents) {
  ThreeRecords f;
  write_file(f.dump, {9, 8, 7});
  ProgramResult r = run_dovix({f.path, "-d", "3", "-grib", "-append", "-o", f.dump});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(f.dump), concat({{9, 8, 7}, f.records[2]}));
  r = run_dovix({f.path, "-i", "-grib", "-append", "-o", f.dump}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(f.dump), concat({{9, 8, 7}, f.records[2]}));
}

TEST(Program, FailuresAndTheirStatuses) {
  ThreeRecords f;
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string err;
    int status;
  };
  const std::vector<Case> cases = {
      {{f.dir.file("nope.grb")}, "", "could not open file: " + f.dir.file("nope.grb") + "\n", 7},
      {{f.path, "-d", "1", "-o", f.dir.file("no/such/dir")}, "", "could not open dump file\n", 8},
      {{f.path, "-d", "4"}, "", "missing GRIB record(s)\n", 8},
      {{f.path, "-d", "5"}, "", "ran out of data or bad file\n", 8},
      {{f.path, "-d", "9", "-ppos"}, "", "", 0},
      {{f.path, "-d", "3", "-i"}, "", "", 0},
      {{f.path, "-d", "4", "-i"}, "", "", 0},
      {{f.path, "-d", "5", "-i"}, "1:0\n", "ran out of data or bad file\n", 8},
      {{f.path, "-p", std::to_string(f.size)}, "", "missing GRIB record(s)\n", 8},
      {{f.path, "-p", "100000"}, "", "missing GRIB record(s)\n", 8},
      {{f.path, "-i"}, "1:0\n\n", "bad input from stdin\n", 8},
      {{f.path, "-i"}, "rec 1:0:date\n", "bad input from stdin\n", 8},
      {{f.path, "-i"}, "1:-5\n", "missing GRIB record(s)\n", 8},
      {{f.path, "-i"}, "1:99999\n", "missing GRIB record(s)\n", 8},
      {{f.path, "f2", "-ppos"}, "", "argument: f2 ????\n", 0},
      // Numbers at the ends of the 64-bit range, clamped as they are read.
      {{f.path, "-i", "-grib"}, "99999999999999999999999:0\n", "", 0},
      {{f.path, "-p", "9223372036854775000"}, "", "missing GRIB record(s)\n", 8},
      {{f.path, "-i"}, "1:99999999999999999999999\n", "missing GRIB record(s)\n", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ProgramResult r = run_dovix(c.args, c.input, f.dir.path());
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(Program, FailureKeepsWhatWasAlreadyDumped) {
  ThreeRecords f;
  const ProgramResult r =
      run_dovix({f.path, "-i", "-grib", "-o", f.dump}, "2:" + f.pos(1) + "\nbad\n");
  EXPECT_EQ(r.err, "bad input from stdin\n");
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(read_file(f.dump), f.records[1]);
}

TEST(Program, MissingEndSectionIsReportedWithTheRecordAndItsPosition) {
  TempDir dir;
  GribRecord one_short = sample_record();
  one_short.bds_length = static_cast<std::uint32_t>(one_short.bds.size() - 1);
  const Octets bad = one_short.bytes();
  const Octets good = sample_record().bytes();
  const std::uint8_t last_bds = bad[bad.size() - 5];
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "record 2 at byte %zu: missing end section, %2x 37 37 37 where its sections end\n",
                good.size(), last_bds);
  write_file(dir.file("f.grb"), concat({good, bad}));
  ProgramResult r = run_dovix({dir.file("f.grb")});
  EXPECT_EQ(r.out,
            "1:0:d=96031800:TMP:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0\n");
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(r.status, 8);

  // A file that stops inside a record, and a total length beyond the file.
  write_file(dir.file("cut.grb"), Octets(good.begin(), good.end() - 2));
  r = run_dovix({dir.file("cut.grb"), "-s"});
  EXPECT_EQ(r.err, "record 1 at byte 0: its length of " + std::to_string(good.size()) +
                       " octets goes past the end of the input\n");
  EXPECT_EQ(r.status, 8);

  GribRecord huge = sample_record();
  huge.bds_length = 0xFFFFFF;
  write_file(dir.file("huge.grb"), huge.bytes());
  r = run_dovix({dir.file("huge.grb"), "-d", "1", "-grib", "-o", dir.file("d")});
  EXPECT_EQ(r.err, "record 1 at byte 0: its sections end past its length of " +
                       std::to_string(huge.bytes().size()) + " octets\n");
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(read_file(dir.file("d")), Octets{});
}

TEST(Program, RecordOfTotalLengthZeroIsReportedAndPassedOver) {
  TempDir dir;
  GribRecord zero = sample_record();
  zero.total_length = 0;
  const Octets good = sample_record().bytes();
  write_file(dir.file("f.grb"), concat({junk(10), zero.bytes(), good}));
  const std::string after = std::to_string(10 + zero.bytes().size());
  // The search goes on past it: the record after it is record 2.
  for (const char* option : {"-ppos", "-s"}) {
    const ProgramResult r = run_dovix({dir.file("f.grb"), option});
    EXPECT_EQ(r.out, std::string(option) == "-s" ? "2:" + after + ":d=96031800:TMP:sfc:anl:NAve=0\n"
                                                 : after + "\n");
    EXPECT_EQ(r.err, "GRIB record of length 0 at byte 10\n");
    EXPECT_EQ(r.status, 8);
  }
  write_file(dir.file("f.grb"), concat({junk(10), zero.bytes()}));
  ProgramResult r = run_dovix({dir.file("f.grb"), "-V"});
  EXPECT_EQ(r.err, "GRIB record of length 0 at byte 10\n");
  EXPECT_EQ(r.status, 8);
  // -d counts it: the file holds no third record, and what the search met is reported
  // before the run ends.
  r = run_dovix({dir.file("f.grb"), "-d", "3", "-o", dir.file("d")});
  EXPECT_EQ(r.err, "GRIB record of length 0 at byte 10\nran out of data or bad file\n");
  EXPECT_EQ(r.status, 8);
}

TEST(Program, FullDiskIsReportedNotSuccess) {
  ThreeRecords f;
  const ProgramResult r = run_dovix({f.path, "-d", "1", "-grib", "-o", "/dev/full"});
  EXPECT_EQ(r.err, "error writing /dev/full\n");
  EXPECT_EQ(r.status, 8);
}

TEST(Program, PositionsBeyondFourGibibytes) {
  // A sparse file: records written just before 2 GiB, across 4 GiB and past it take no disk.
  TempDir dir;
  const std::string path = dir.file("big.grb");
  const Octets rec = sample_record().bytes();
  const std::int64_t p1 = (std::int64_t{1} << 31) - 7;
  const std::int64_t p2 = (std::int64_t{1} << 32) - 50;
  const std::int64_t p3 = p2 + static_cast<std::int64_t>(rec.size()) + 100;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (const std::int64_t p : {p1, p2, p3}) {
    ASSERT_EQ(pwrite(fd, rec.data(), rec.size(), p), static_cast<ssize_t>(rec.size()));
  }
  close(fd);

  ProgramResult r = run_dovix({path, "-ppos", "-p", std::to_string(p2 - 1000)});
  EXPECT_EQ(r.out, std::to_string(p2) + "\n" + std::to_string(p3) + "\n");
  EXPECT_EQ(r.status, 0);
  // The search goes through the 2 GiB of zeros before the first record and the 2 GiB
  // between the first two.
  r = run_dovix({path, "-ppos"});
  EXPECT_EQ(r.out,
            std::to_string(p1) + "\n" + std::to_string(p2) + "\n" + std::to_string(p3) + "\n");
  EXPECT_EQ(r.status, 0);

  const std::string dump = dir.file("d");
  r = run_dovix({path, "-i", "-grib", "-o", dump},
                "7:" + std::to_string(p3) + "\n8:" + std::to_string(p1) + "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dump), concat({rec, rec}));
  r = run_dovix({path, "-p", std::to_string(p2 - 5), "-grib", "-o", dump});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dump), rec);
}

}  // namespace
}  // namespace dovix::test
