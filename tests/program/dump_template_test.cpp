// -o with keys in brackets: each record's block goes to the file its keys name, as
// grib_copy writes them, each file reported once; what cannot be named is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

TEST(DumpTemplatePeer, TheFilesAndOctetsOfGribCopy) {
  const std::filesystem::path file = shared_data_dir() / "real" / "ecmwf_era5-levels-members.grib";
  if (run_shell("command -v grib_copy").status != 0) {
    DOVIX_PEER_MISSING("ecCodes' grib_copy is not installed (Debian: libeccodes-tools)");
  }
  if (!std::filesystem::exists(file)) {
    DOVIX_PEER_MISSING("no shared data at " + file.string() + " (set DOVIX_SHARED_DIR)");
  }
  for (const char* name :
       {"out_[shortName]_[level].grb", "m[number].grb", "[dataDate]_[gridType]"}) {
    SCOPED_TRACE(name);
    TempDir ours, theirs;
    const ProgramResult r =
        run_dovix({file.string(), "-grib", "-w", "number!=9", "-o", name}, "", ours.path());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(
        run_shell("grib_copy -w number!=9 '" + file.string() + "' '" + name + "'", theirs.path())
            .status,
        0);
    const std::vector<std::string> files = files_in(theirs.path());
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files_in(ours.path()), files);
    std::string report;
    for (const std::string& f : files) {
      EXPECT_TRUE(read_file(ours.file(f)) == read_file(theirs.file(f))) << f;
      // Each file once, with its records: grib_count of ecCodes.
      const std::string count = run_shell("grib_count '" + theirs.file(f) + "'").out;
      EXPECT_NE(r.err.find(f + ": " + count.substr(0, count.find('\n')) + " record(s)\n"),
                std::string::npos)
          << r.err;
    }
  }
}

TEST(DumpTemplate, ValueDumpsAndWhatCannotBeNamed) {
  TempDir dir;
  std::vector<Octets> records;
  for (const unsigned parameter : {11u, 7u, 11u}) {
    GribRecord r = sample_record();
    put_u8(r.pds, 9, parameter);
    records.push_back(r.bytes());
  }
  write_file(dir.file("f.grb"), concat(records));
  const std::size_t size = records[0].size();
  // An IEEE dump split by shortName holds, in each file, the blocks -i gives of its records.
  ProgramResult r = run_dovix(
      {"f.grb", "-i", "-ieee", "-o", "v_[shortName].bin"},
      "1:0\n2:" + std::to_string(size) + "\n3:" + std::to_string(2 * size) + "\n", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // Parameter 7 (geopotential height) at the surface is ecCodes' orog.
  EXPECT_EQ(r.err, "v_t.bin: 2 record(s)\nv_orog.bin: 1 record(s)\n");
  run_dovix({"f.grb", "-i", "-ieee", "-o", "t.bin"}, "1:0\n3:" + std::to_string(2 * size) + "\n",
            dir.path());
  EXPECT_TRUE(read_file(dir.file("v_t.bin")) == read_file(dir.file("t.bin")));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"f.grb", "-d", "1", "-o", "x_[number].bin"},
       "-o x_[number].bin: record 1 has no value of number\n"},
      {{"f.grb", "-d", "1", "-o", "x_[nokey].bin"}, "-o x_[nokey].bin: unknown key nokey\n"},
      {{"f.grb", "-d", "1", "-o", "x_[].bin"}, "-o x_[].bin: an empty []\n"},
      {{"f.grb", "-netcdf", "-o", "x_[shortName].nc"},
       "-o x_[shortName].nc: -netcdf writes one file\n"},
      {{"f.grb", "-d", "1", "-o", "no/such/folder_[shortName].bin"},
       "could not open dump file no/such/folder_t.bin\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    r = run_dovix(c.args, "", dir.path());
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.err, c.err);
  }
  // No file is made for a record that names none.
  EXPECT_EQ(files_in(dir.path()),
            (std::vector<std::string>{"f.grb", "t.bin", "v_orog.bin", "v_t.bin"}));
}

}  // namespace
}  // namespace dovix::test
