#pragma once

#include "driver/run_options.h"

namespace dovix {

// Opens the files, lists positions or walks the selected records, and returns the exit
// status of a normal end (0 or 15). Failures throw RunFailure after their message.
int run_records(const RunOptions& options);

}  // namespace dovix
