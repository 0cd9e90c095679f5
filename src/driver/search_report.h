#pragma once

#include "driver/run_options.h"
#include "grib/record_find/search_notes.h"

namespace dovix {

// The end of a run whose searches are done: a scan or -ppos listing of the whole input
// that found no GRIB edition 1 record ends with a message telling what the input is, and a
// run that passed over GRIB edition 2 messages ends with their count, both with status 8.
// Returns otherwise.
void report_search(const SearchNotes& notes, const RunOptions& options);

}  // namespace dovix
