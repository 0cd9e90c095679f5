// The dump file is never the GRIB file: a run whose dump would be its own input (by the
// same name, a link or with -append) is refused before the dump is opened, and the GRIB
// file keeps every octet. -o - writes the dump to standard output.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

TEST(DumpFile, NeverTheGribFile) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  const Octets octets = concat({sample_record().bytes(), sample_record().bytes()});
  write_file(grib, octets);
  std::filesystem::create_symlink("f.grb", dir.file("soft"));
  std::filesystem::create_hard_link(grib, dir.file("hard"));
  struct Case {
    std::string name;
    std::vector<std::string> args;  // run in `dir`
    std::string dump_name;          // as given
  };
  const std::vector<Case> cases = {
      {"same name", {grib, "-d", "1", "-o", grib}, grib},
      {"same file by a relative name", {grib, "-d", "2", "-grib", "-o", "f.grb"}, "f.grb"},
      {"symbolic link", {grib, "-d", "1", "-ieee", "-o", dir.file("soft")}, dir.file("soft")},
      {"hard link", {"f.grb", "-p", "0", "-text", "-o", "hard"}, "hard"},
      {"append", {grib, "-d", "1", "-grib", "-append", "-o", grib}, grib},
      {"append under -i", {"soft", "-i", "-append", "-o", "hard"}, "hard"},
      {"the default name", {"dump", "-d", "1"}, "dump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(grib, octets);
    if (c.name == "the default name") write_file(dir.file("dump"), octets);
    const ProgramResult r = run_dovix(c.args, "1:0\n", dir.path());
    EXPECT_EQ(r.err, "dump file is the GRIB file: " + c.dump_name + "\n");
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(grib), octets);
    EXPECT_EQ(read_file(dir.file("dump")), c.name == "the default name" ? octets : Octets{});
  }
}

TEST(DumpFile, AnotherFileIsWrittenAsUsual) {
  // A dump beside the GRIB file, and one not yet created: neither is the GRIB file.
  TempDir dir;
  const Octets record = sample_record().bytes();
  write_file(dir.file("f.grb"), record);
  write_file(dir.file("other"), {1, 2});
  for (const char* dump : {"other", "new"}) {
    SCOPED_TRACE(dump);
    const ProgramResult r = run_dovix({"f.grb", "-d", "1", "-grib", "-o", dump}, "", dir.path());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir.file(dump)), record);
  }
  EXPECT_EQ(read_file(dir.file("f.grb")), record);
}

// -o -: standard output receives the octets that a dump file would, in every format and
// selection, and the listing goes to standard error in their place; no file "-" is made.
TEST(DumpFile, DashIsStandardOutput) {
  TempDir dir;
  GribRecord second = sample_record();
  second.pds[8] = 52;
  write_file(dir.file("f.grb"), concat({sample_record().bytes(), second.bytes()}));
  const std::string list = "2:15851\n1:0\n";
  for (const std::vector<std::string>& selection :
       {std::vector<std::string>{"-d", "2"}, {"-p", "1"}, {"-i"}, {"-i", "-V", "-j", "3"}}) {
    for (const char* format : {"-bin", "-text", "-ieee", "-grib", "-M"}) {
      std::vector<std::string> args = {"f.grb", format};
      args.insert(args.end(), selection.begin(), selection.end());
      SCOPED_TRACE(testing::PrintToString(args));
      std::vector<std::string> to_file = args, to_stdout = args;
      to_file.insert(to_file.end(), {"-o", "d"});
      to_stdout.insert(to_stdout.end(), {"-o", "-"});
      const bool listed = selection[0] == "-i";
      const ProgramResult file = run_dovix(to_file, listed ? list : "", dir.path());
      const ProgramResult out = run_dovix(to_stdout, listed ? list : "", dir.path());
      const Octets dump = read_file(dir.file("d"));
      ASSERT_FALSE(dump.empty());
      EXPECT_EQ(out.out, std::string(dump.begin(), dump.end()));
      EXPECT_EQ(out.err, file.out + file.err);
      EXPECT_EQ(out.status, file.status);
      EXPECT_FALSE(std::filesystem::exists(dir.file("-")));
    }
  }
  // A failing record: what came before it is on standard output, the message on standard
  // error.
  const std::string bad_list = "1:0\n3:99999\n";
  const ProgramResult missing =
      run_dovix({"f.grb", "-i", "-grib", "-o", "-"}, bad_list, dir.path());
  const ProgramResult missing_file =
      run_dovix({"f.grb", "-i", "-grib", "-o", "d"}, bad_list, dir.path());
  const Octets first = sample_record().bytes();
  EXPECT_EQ(missing.out, std::string(first.begin(), first.end()));
  EXPECT_EQ(missing.err, missing_file.out + "missing GRIB record(s)\n");
  EXPECT_EQ(missing.status, 8);
}

}  // namespace
}  // namespace dovix::test
