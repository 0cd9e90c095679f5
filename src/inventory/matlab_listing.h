#pragma once

#include <cstdint>
#include <cstdio>

#include "decode/grid_size.h"
#include "grib/record_sections.h"

namespace dovix {

// The four lines of the -mv listing for one record.
void print_matlab_listing(std::FILE* out, const RecordSections& sections,
                          std::int64_t record_number, std::int64_t record_position,
                          const GridSize& grid);

}  // namespace dovix
