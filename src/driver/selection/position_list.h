#pragma once

#include <cstdint>
#include <cstdio>

#include "grib/record_find/search_notes.h"
#include "grib/record_read/input_reader.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// -ppos: prints to `out` the file offset of each record from `position` on, one a line,
// using `buffer` for the search; what the search meets besides records goes to `notes`.
void print_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer,
                     std::FILE* out, SearchNotes& notes);

}  // namespace dovix
