#pragma once

#include <cstdio>

#include "driver/run_options.h"

namespace dovix {

// -netcdf: the selected records of the GRIB file open as `input` (-i's list read from
// `list`) as one netCDF file named by -o. A first pass reads the headers of the selected
// records and plans the file; the second decodes them (with -j's workers) and writes
// each field as it comes, holding at most workers + 2 fields. The file is written under
// a temporary name beside the target and renamed at the end; a failure leaves no target
// and no temporary file, nor does SIGINT, SIGTERM, SIGHUP or SIGPIPE. Returns 0, or 15 when a grid
// size disagreed; failures throw RunFailure. Not for -ppos, which lists the positions and writes no
// netCDF file.
int run_netcdf(const RunOptions& options, std::FILE* input, std::FILE* list);

}  // namespace dovix
