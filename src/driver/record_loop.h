#pragma once

#include <cstdio>

#include "driver/run_options.h"

namespace dovix {

// Lists positions or walks the selected records of the GRIB file open as `input`, with
// the inventory list of -i read from `list`; opens and closes the dump file. Returns the
// exit status of a normal end (0 or 15). Failures throw RunFailure.
int run_records(const RunOptions& options, std::FILE* input, std::FILE* list);

}  // namespace dovix
