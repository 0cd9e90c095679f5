#include "driver/dovix_main.h"

#include <cstdio>

#include "driver/failure.h"
#include "driver/record_loop.h"
#include "driver/run_options.h"

namespace dovix {

int dovix_main(int argc, const char* const* argv) {
  std::clearerr(stdout);
  try {
    const RunOptions options = parse_command_line(argc, argv);
    const int status = run_records(options);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      fail(status_failure, "error writing standard output\n");
    }
    return status;
  } catch (const RunFailure& failure) {
    std::fflush(stdout);
    return failure.status;
  }
}

}  // namespace dovix
