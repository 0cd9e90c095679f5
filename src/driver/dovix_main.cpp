#include "driver/dovix_main.h"

#include <cstdio>
#include <memory>

#include "driver/failure.h"
#include "driver/record_loop.h"
#include "driver/run_options.h"
#include "grib/input_reader.h"

namespace dovix {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int run(const RunOptions& options, std::FILE* input, std::FILE* list) {
  // Records are found and read at file offsets. A pipe cannot be positioned, and every
  // search in it would find nothing: say so rather than list nothing with success.
  if (!seek_to(input, 0)) fail(Failure::cannot_seek_input, options.grib_file_name->c_str());
  const int status = run_records(options, input, list);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail(Failure::output_write_error);
  return status;
}

int end_of_run(const RunFailure& failure) {
  std::fputs(failure.message.c_str(), stderr);
  std::fflush(stdout);
  return failure.status;
}

}  // namespace

int dovix_main(int argc, const char* const* argv) {
  std::clearerr(stdout);
  try {
    const RunOptions options = parse_command_line(argc, argv);
    std::unique_ptr<std::FILE, FileCloser> input(std::fopen(options.grib_file_name->c_str(), "rb"));
    if (!input) fail(Failure::cannot_open_input, options.grib_file_name->c_str());
    return run(options, input.get(), stdin);
  } catch (const RunFailure& failure) {
    return end_of_run(failure);
  }
}

int dovix_main(int argc, const char* const* argv, std::FILE* input, std::FILE* list) {
  std::clearerr(stdout);
  try {
    return run(parse_command_line(argc, argv), input, list);
  } catch (const RunFailure& failure) {
    return end_of_run(failure);
  }
}

}  // namespace dovix
