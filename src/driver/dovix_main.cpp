#include "driver/dovix_main.h"

#include <cstdio>
#include <memory>
#include <new>

#include "driver/failure.h"
#include "driver/file_closer.h"
#include "driver/record_loop.h"
#include "driver/run_options.h"
#include "driver/search_report.h"
#include "driver/usage.h"

namespace dovix {

namespace {

void check_stdout() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail(Failure::output_write_error);
}

// --help and --version answer on standard output.
int answer(const RunOptions& options, const char* program) {
  if (options.request == Request::help) {
    write_usage(stdout, program);
  } else {
    std::printf("dovix %s\n", DOVIX_VERSION);
  }
  check_stdout();
  return status_ok;
}

// The GRIB file by name, or standard input for "-". A pipe or FIFO is read forward only
// (InputReader), so its name needs nothing special here.
File open_input(const RunOptions& options) {
  if (options.input_is_stdin()) return File(stdin);
  File input(std::fopen(options.grib_file_name->c_str(), "rb"));
  if (!input) fail(Failure::cannot_open_input, options.grib_file_name->c_str());
  return input;
}

// -i reads its list on standard input, which then cannot also hold the records.
void check_list_source(const RunOptions& options) {
  if (options.input_is_stdin() && options.select_mode == select_list) {
    fail(Failure::list_and_input_on_stdin);
  }
}

int run(const RunOptions& options, std::FILE* input, std::FILE* list) {
  int status = status_ok;
  try {
    status = run_records(options, input, list);
  } catch (const std::bad_alloc&) {
    // The reader of a stream holds the record it is on, however large.
    fail(Failure::ran_out_of_memory);
  } catch (RunFailure& failure) {
    add_compressed_hint(failure, input, options);
    throw;
  }
  check_stdout();
  return status;
}

int end_of_run(const RunFailure& failure) {
  std::fputs(failure.message.c_str(), stderr);
  std::fflush(stdout);
  return failure.status;
}

// Both entry points: `input` is the GRIB input already open, or null to open it by name.
int main_body(int argc, const char* const* argv, std::FILE* input, std::FILE* list) {
  std::clearerr(stdout);
  try {
    const RunOptions options = parse_command_line(argc, argv);
    if (options.request != Request::run) return answer(options, program_name(argc, argv));
    check_list_source(options);
    const File opened = input ? File() : open_input(options);
    return run(options, input ? input : opened.get(), list);
  } catch (const RunFailure& failure) {
    return end_of_run(failure);
  }
}

}  // namespace

int dovix_main(int argc, const char* const* argv) {
  return main_body(argc, argv, nullptr, stdin);
}

int dovix_main(int argc, const char* const* argv, std::FILE* input, std::FILE* list) {
  return main_body(argc, argv, input, list);
}

}  // namespace dovix
