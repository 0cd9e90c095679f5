// A read that fails is never taken for the end of the data: a scan that stops on a read
// error, or an inventory list cut short by one, ends with status 8, not 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

TEST(InputFailure, UnreadableGribFileIsAnErrorInEveryListing) {
  // A directory opens for reading, but every read of it fails.
  TempDir dir;
  const std::string grib = dir.file("grib.d");
  std::filesystem::create_directory(grib);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"-s"}, {"-v"}, {"-V"}, {"-mv"}, {"-ppos"}}) {
    SCOPED_TRACE(options.empty() ? "regular" : options[0]);
    std::vector<std::string> args{grib};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult r = run_dovix(args, "", dir.path());
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "error reading " + grib + "\n");
  }
}

TEST(InputFailure, UnreadableInventoryListIsAnError) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  write_file(grib, sample_record().bytes());
  const std::string list = dir.file("list.d");
  std::filesystem::create_directory(list);
  const ProgramResult r =
      run_shell(std::string(DOVIX_BINARY) + " " + grib + " -i <" + list, dir.path());
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error reading standard input\n");
  // The dump file was opened before the first line was asked for; nothing was dumped.
  EXPECT_TRUE(std::filesystem::exists(dir.file("dump")));
  EXPECT_EQ(std::filesystem::file_size(dir.file("dump")), 0u);
}

TEST(InputFailure, InputThatCannotBePositionedIsReadAsAStream) {
  // A pipe, as with `zcat f.grb.gz | dovix /dev/stdin`: read forward, not refused.
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  write_file(grib, sample_record().bytes());
  const ProgramResult r = run_shell("cat " + grib + " | " + DOVIX_BINARY + " /dev/stdin -s");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1:0:d=96031800:TMP:sfc:anl:NAve=0\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace dovix::test
