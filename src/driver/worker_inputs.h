#pragma once

#include <cstdio>
#include <vector>

#include "driver/file_closer.h"
#include "driver/run_options.h"

namespace dovix {

// The workers read their records through streams of their own on the GRIB file, so that
// the copies out of the file run in parallel too. Only a regular file that opens again by
// its name as the same file (the same device and inode as `input`, which the run has
// open) is read so: `count` streams, or none (standard input, a pipe, a file renamed or
// replaced since it was opened), and the one reader of the run reads for every worker.
std::vector<File> open_worker_inputs(const RunOptions& options, std::FILE* input, int count);

}  // namespace dovix
