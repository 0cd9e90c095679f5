#pragma once

#include <cstdint>
#include <cstdio>

#include "grib/record_read/input_reader.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// -ppos: prints to `out` the file offset of each record from `position` on, one a line,
// using `buffer` for the search.
void print_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer,
                     std::FILE* out);

}  // namespace dovix
