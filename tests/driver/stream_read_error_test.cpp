// A read of a stream that fails is reported as a failed read, never taken for the end of
// the data or for a record the data cut short: the in-process run over a stream that
// cannot be positioned and fails at a chosen octet.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/dovix_main.h"
#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/stream_file.h"

namespace dovix {
namespace {

using test::Octets;

struct InProcessRun {
  int status;
  std::string out, err;
};

// The in-process run of `args` over `file` named `name`, read as a stream whose reads fail
// from octet `fail_at` on.
InProcessRun run_failing(const char* name, const std::vector<std::string>& args, const Octets& file,
                         std::size_t fail_at) {
  std::vector<const char*> argv = {"dovix", name};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::FILE* input = test::open_unseekable(file, fail_at);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = dovix_main(static_cast<int>(argv.size()), argv.data(), input, stdin);
  InProcessRun run{status, testing::internal::GetCapturedStdout(),
                   testing::internal::GetCapturedStderr()};
  std::fclose(input);
  return run;
}

std::string read_error(const std::string& name) {
  return "error reading " + (name == "-" ? std::string("standard input") : name) + "\n";
}

TEST(StreamReadError, EndsTheRunWithTheReadErrorWhereverItStrikes) {
  test::TempDir dir;
  const Octets first = test::sample_record().bytes();
  const Octets file = test::concat({first, test::junk(100), first});
  const std::size_t second = first.size() + 100;
  const std::string listed = "1:0:d=96031800:TMP:sfc:anl:NAve=0\n";
  const std::string dump = dir.file("dump");
  struct Case {
    const char* what;
    std::size_t fail_at;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"scan, inside the second record", second + 5000, {"-s"}, listed},
      {"scan, in the junk between the records", first.size() + 40, {"-s"}, listed},
      {"scan, inside the first record", 100, {"-s"}, ""},
      {"-V, inside the second record", second + 9000, {"-V"}, ""},
      {"-d 3, while skipping the first records", 200, {"-d", "3", "-o", dump}, ""},
      {"-d 2, inside the second record", second + 20, {"-d", "2", "-s", "-o", dump}, ""},
      {"-p, while skipping to the position", 3000, {"-p", "15000", "-o", dump}, ""},
  };
  for (const char* name : {"f.grb", "-"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      const InProcessRun run = run_failing(name, c.args, file, c.fail_at);
      EXPECT_EQ(run.status, 8);
      EXPECT_EQ(run.err, read_error(name));
      if (c.args[0] == std::string("-s")) {
        EXPECT_EQ(run.out, c.out);
      }
    }
  }
}

TEST(StreamReadError, IsNoLargeRecordLengthPastTheData) {
  // A record framed by the large-record coding is checked for its last octet before it is
  // read: a failure on the way there is a failed read, not a length past the file.
  test::GribRecord large = test::large_record(false);
  large.large_record_coding = true;
  const Octets first = test::sample_record().bytes();
  const Octets file = test::concat({first, large.bytes(), first});
  for (const char* name : {"f.grb", "-"}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-s"}, {"-ppos"}, {"-d", "3", "-o", "/dev/null"}}) {
      SCOPED_TRACE(std::string(name) + " " + testing::PrintToString(args));
      const InProcessRun run = run_failing(name, args, file, first.size() + 100000);
      EXPECT_EQ(run.status, 8);
      EXPECT_EQ(run.err, read_error(name));
    }
  }
}

}  // namespace
}  // namespace dovix
