// A failing standard output is never reported as success; a closed pipe keeps the usual
// Unix behaviour (the writer ends on SIGPIPE, silently).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// Runs a shell command line and returns its exit status.
int shell(const std::string& command) {
  const int status = std::system(("bash -c '" + command + "'").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OutputFailure, FullStandardOutputEndsWithStatus8) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  write_file(path, concat({sample_record().bytes(), sample_record().bytes()}));
  const std::string err = dir.file("err");
  for (const char* option : {"-s", "-V", "-ppos"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(shell(std::string(DOVIX_BINARY) + " " + path + " " + option + " >/dev/full 2>" + err),
              8);
    const Octets message = read_file(err);
    EXPECT_EQ(std::string(message.begin(), message.end()), "error writing standard output\n");
  }
}

TEST(OutputFailure, ClosedPipeEndsTheWriterBySigpipe) {
  TempDir dir;
  const std::string path = dir.file("f.grb");
  std::vector<Octets> records(4000, sample_record().bytes());  // about 330 KB of listing
  write_file(path, concat(records));
  const std::string err = dir.file("err");
  // 141 = 128 + SIGPIPE, as for any Unix filter whose reader went away.
  EXPECT_EQ(shell("set -o pipefail; " + std::string(DOVIX_BINARY) + " " + path + " 2>" + err +
                  " | head -c 100 >/dev/null"),
            141);
  EXPECT_EQ(read_file(err), Octets{});
}

}  // namespace
}  // namespace dovix::test
