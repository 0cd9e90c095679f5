#pragma once

#include <cstdint>
#include <cstdio>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"
#include "inventory/listing_mode.h"

namespace dovix {

// The four lines of the -mv listing for one record. Reads only the fixed PDS and GDS
// fields, inside the record or in the zeroed slack after it.
void print_matlab_listing(std::FILE* out, const RecordSections& sections,
                          std::int64_t record_number, std::int64_t record_position,
                          const GridSize& grid,
                          ParameterNaming naming = ParameterNaming::fixed_tables);

}  // namespace dovix
