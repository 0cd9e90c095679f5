#pragma once

#include <cstdint>

#include "grib/record_read/record_sections.h"

namespace dovix {

// The rows of a quasi-regular grid: their number and the points of the shortest and the
// longest.
struct GridRows {
  std::int64_t rows = 0;
  std::int64_t shortest = 0;
  std::int64_t longest = 0;
};

// A grid that gives no point count: its PL list runs past the GDS, or adds up to 0.
enum class GridFault { none, pl_list_past_gds, pl_list_empty };

// The points of a quasi-regular grid, or the fault that gives it none.
struct QuasiRegularGrid {
  std::int64_t points = 0;
  GridRows rows{};
  GridFault fault = GridFault::none;
  // The points among `points` that the bitmap marks missing, where the choice of the
  // count needed them (a Gaussian grid with a coded count); -1 when not counted.
  std::int64_t missing = -1;
};

// Points of one row of a Gaussian sub-area whose PL list gives the `circle` points of the
// whole latitude circle: those at longitudes 360 i / circle between `first` and `last`
// (millidegrees, widened by half a millidegree each way to absorb their rounding).
std::int64_t subarea_row_points(std::int64_t circle, std::int64_t first, std::int64_t last);

// The points of the quasi-regular grid of `sections` (which has a GDS): the sum of its PL
// list, or, for a Gaussian grid whose list disagrees with the `coded`
// values the BDS holds (and the missing points of the bitmap) where the rows of a
// sub-area agree, that of the sub-area's rows. `coded` < 0: unknown, the list stands.
// A list past the GDS or of no points gives a fault.
QuasiRegularGrid quasi_regular_points(const RecordSections& sections, std::int64_t coded);

}  // namespace dovix
