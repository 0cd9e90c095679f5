// The in-process entry point refuses what the program refuses: "-" as the GRIB file with
// -i, whose list is read on standard input, before anything is read or made.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/dovix_main.h"
#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix {
namespace {

TEST(InProcessEntry, StandardInputAsTheGribFileWithAListIsRefused) {
  test::TempDir dir;
  const std::string dump = dir.file("dump");
  const test::Octets record = test::sample_record().bytes();
  std::FILE* input = fmemopen(const_cast<unsigned char*>(record.data()), record.size(), "rb");
  const std::string list_text = "1:0:\n";
  std::FILE* list = fmemopen(const_cast<char*>(list_text.data()), list_text.size(), "r");
  ASSERT_TRUE(input && list);
  const std::vector<const char*> argv = {"dovix", "-", "-i", "-grib", "-o", dump.c_str()};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = dovix_main(static_cast<int>(argv.size()), argv.data(), input, list);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 8);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "-i reads the inventory list from standard input, so the GRIB file cannot be -\n");
  EXPECT_FALSE(std::filesystem::exists(dump)) << "refused before the dump is made";
  EXPECT_EQ(std::ftell(input), 0) << "refused before the input is read";
  std::fclose(input);
  std::fclose(list);
}

}  // namespace
}  // namespace dovix
