// A failing standard output is never reported as success; a closed pipe keeps the usual
// Unix behaviour (the writer ends on SIGPIPE, silently).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

TEST(OutputFailure, FullStandardOutputEndsWithStatus8) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, concat({sample_record().bytes(), sample_record().bytes()}));
  for (const char* option : {"-s", "-V", "-ppos"}) {
    SCOPED_TRACE(option);
    const ProgramResult r =
        run_shell(std::string(DOVIX_BINARY) + " " + path + " " + option + " >/dev/full");
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.err, "error writing standard output\n");
  }
}

TEST(OutputFailure, ClosedPipeEndsTheWriterBySigpipe) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  std::vector<Octets> records(4000, sample_record().bytes());  // about 330 KB of listing
  write_file(path, concat(records));
  // 141 = 128 + SIGPIPE, as for any Unix filter whose reader went away.
  const ProgramResult r = run_shell("set -o pipefail; " + std::string(DOVIX_BINARY) + " " + path +
                                    " | head -c 100 >/dev/null");
  EXPECT_EQ(r.status, 141);
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace dovix::test
