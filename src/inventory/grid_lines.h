#pragma once

#include <cstdio>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// -V: the description of a Mercator, Lambert conformal, spherical harmonic or space view
// grid; nothing for another grid type, nor when the GDS is too short to hold the fields.
void print_projection_lines(std::FILE* out, const RecordSections& sections, const GridSize& grid);

// -V: the line of the rotation and the line of the stretching of a rotated or stretched
// grid, each only when the GDS holds its octets.
void print_pole_lines(std::FILE* out, const RecordSections& sections);

}  // namespace dovix
