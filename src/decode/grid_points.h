#pragma once

#include <cstdint>

#include "decode/grid_size.h"
#include "grib/record_sections.h"

namespace dovix {

// Points of one row of a Gaussian sub-area whose PL list gives the `circle` points of the
// whole latitude circle: those at longitudes 360 i / circle between `first` and `last`
// (millidegrees, widened by half a millidegree each way to absorb their rounding).
std::int64_t subarea_row_points(std::int64_t circle, std::int64_t first, std::int64_t last);

// The points of the quasi-regular grid of `sections` (which has a GDS) into `grid`: the
// sum of its PL list, or, for a Gaussian grid whose list disagrees with the `coded`
// values the BDS holds (and the missing points of the bitmap) where the rows of a
// sub-area agree, that of the sub-area's rows. `coded` < 0: unknown, the list stands.
// Sets grid.fault for a list past the GDS or of no points.
void quasi_regular_points(const RecordSections& sections, std::int64_t coded, GridSize& grid);

}  // namespace dovix
