// The dump file is never the GRIB file: a run whose dump would be its own input (by the
// same name, a link or with -append) is refused before the dump is opened, and the GRIB
// file keeps every octet.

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

}  // namespace
}  // namespace dovix::test
