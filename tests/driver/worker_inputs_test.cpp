// The streams of their own that the workers read through: only on the file the run has
// open, found again by its name.

#include "driver/worker_inputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix {
namespace {

TEST(WorkerInputs, OnlyTheFileTheRunHasOpen) {
  test::TempDir dir;
  test::write_file(dir.file("a.grb"), test::sample_record().bytes());
  test::write_file(dir.file("b.grb"), test::sample_record().bytes());
  std::FILE* a = std::fopen(dir.file("a.grb").c_str(), "rb");
  ASSERT_NE(a, nullptr);
  RunOptions options;
  options.grib_file_name = dir.file("a.grb");
  EXPECT_EQ(open_worker_inputs(options, a, 3).size(), 3u);
  // The name now leads to another file (replaced since the run opened it): none.
  ASSERT_EQ(std::rename(dir.file("b.grb").c_str(), dir.file("a.grb").c_str()), 0);
  EXPECT_TRUE(open_worker_inputs(options, a, 3).empty());
  // Standard input, and a pipe, are read by the run's one reader.
  options.grib_file_name = std::string(1, '-');
  EXPECT_TRUE(open_worker_inputs(options, a, 3).empty());
  std::fclose(a);
  std::FILE* pipe = popen("cat /dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  options.grib_file_name = "/dev/stdin";
  EXPECT_TRUE(open_worker_inputs(options, pipe, 3).empty());
  pclose(pipe);
}

}  // namespace
}  // namespace dovix
