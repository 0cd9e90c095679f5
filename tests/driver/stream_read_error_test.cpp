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
      std::vector<const char*> argv = {"dovix", name};
      for (const std::string& a : c.args) argv.push_back(a.c_str());
      std::FILE* input = test::open_unseekable(file, c.fail_at);
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      const int status = dovix_main(static_cast<int>(argv.size()), argv.data(), input, stdin);
      const std::string out = testing::internal::GetCapturedStdout();
      const std::string err = testing::internal::GetCapturedStderr();
      std::fclose(input);
      EXPECT_EQ(status, 8);
      EXPECT_EQ(err, std::string("error reading ") +
                         (std::string(name) == "-" ? "standard input" : name) + "\n");
      if (c.args[0] == std::string("-s")) {
        EXPECT_EQ(out, c.out);
      }
    }
  }
}

}  // namespace
}  // namespace dovix
