#pragma once

#include <cstdint>
#include <cstdio>

#include "grib/input/input_reader.h"
#include "grib/record_find/search_notes.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// -ppos: prints to `out` the file offset of each record from `position` on, one a line,
// using `buffer` for the search; what the search meets besides records goes to `notes`,
// and each record its octets do not frame is reported to `report` where the search meets
// it. Returns the number of those.
std::int64_t print_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer,
                             std::FILE* out, std::FILE* report, SearchNotes& notes);

}  // namespace dovix
