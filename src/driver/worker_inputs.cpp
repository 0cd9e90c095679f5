/*
 * Opens the GRIB file by name once per worker and compares each stream with the one the run
 * already holds.
 */
#include "driver/worker_inputs.h"

#include <sys/stat.h>

namespace dovix {

std::vector<File> open_worker_inputs(const RunOptions& options, std::FILE* input, int count) {
  struct stat original {};
  const int descriptor = fileno(input);
  if (options.input_is_stdin() || descriptor < 0 || fstat(descriptor, &original) != 0 ||
      !S_ISREG(original.st_mode)) {
    return {};
  }
  std::vector<File> inputs;
  for (int i = 0; i < count; ++i) {
    File again(std::fopen(options.grib_file_name->c_str(), "rb"));
    struct stat now {};
    if (!again || fstat(fileno(again.get()), &now) != 0 || now.st_dev != original.st_dev ||
        now.st_ino != original.st_ino) {
      // One mismatch gives up the streams opened before it too, so the caller never gets fewer
      // than `count`.
      return {};
    }
    inputs.push_back(std::move(again));
  }
  return inputs;
}

}  // namespace dovix
