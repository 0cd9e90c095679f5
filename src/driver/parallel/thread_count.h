#pragma once

#include "driver/run_options.h"

namespace dovix {

// The cores this process may run on (its affinity mask), at least 1.
int usable_cores();

// How many workers decode the records of this run: 1 (the sequential run, no threads)
// when the run has no values to decode or selects a single record; otherwise -j's count,
// every usable core for -j 0, and the smaller of the usable cores and 8 without -j.
int worker_threads(const RunOptions& options);

}  // namespace dovix
