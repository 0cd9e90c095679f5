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
};

// Points of one row of a Gaussian sub-area whose PL list gives the `circle` points of the
// whole latitude circle: those at longitudes 360 i / circle from `first` to `last`
// (millidegrees), exactly, as ecCodes counts them (subarea_row).
std::int64_t subarea_row_points(std::int64_t circle, std::int64_t first, std::int64_t last);

// The points of the quasi-regular grid of `sections` (which has a GDS): the sum of its PL
// list, or, for a Gaussian grid whose rows are not whole circles by ecCodes' test
// (reduced_gaussian_whole_rows, with the bits of the bitmap, else the `coded` values the
// BDS holds; `coded` < 0 or a predefined bitmap: unknown, the test goes without a count),
// the points of its sub-area rows. A list past the GDS or of no points gives a fault.
// Counts no bitmap bit.
QuasiRegularGrid quasi_regular_points(const RecordSections& sections, std::int64_t coded);

}  // namespace dovix
