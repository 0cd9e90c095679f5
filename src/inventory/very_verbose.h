#pragma once

#include <cstdint>
#include <cstdio>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// -V: the centre line, the grid description and a blank line. Reads the fixed PDS and
// GDS fields (inside the record or its zeroed slack) and GDS octets past them only where
// the GDS and the octets read hold them.
void print_grid_summary(std::FILE* out, const RecordSections& sections, const GridSize& grid);

// -V: the min/max line over the unpacked values.
void print_value_summary(std::FILE* out, const RecordSections& sections, const float* values,
                         std::int64_t nxny);

}  // namespace dovix
