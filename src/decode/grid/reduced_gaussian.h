#pragma once

#include <cstdint>

#include "grib/fields/pl_list.h"

// Quasi-regular (reduced) Gaussian grids, global or sub-areas, read as ecCodes reads them:
// the grid check, the dumps and the coordinates all count their points this way.

namespace dovix {

// ecCodes' test of a global grid: La1 and La2 within one row spacing of the outermost
// Gaussian latitudes of N (GDS octets 26-27), Lo1 = 0, Lo2 within a step (360 / the
// longest row) of 360 less a step, and, when `values` (coded values plus missing points)
// is known (>= 0), the PL list adding up to it. Reads GDS octets 7-28 and the PL list,
// which the caller has found to fit; N = 0 is never global.
bool reduced_gaussian_global(const unsigned char* gds, const PlList& pl, std::int64_t values);

// The points of a sub-area row of `circle` points on the whole latitude circle: those at
// longitudes 360 k / circle from W = Lo1 to E = Lo2 (millidegrees; each made positive,
// then E past W), the first at k = `first`. Exact integer arithmetic: ceil(W circle /
// 360000) to floor(E circle / 360000), at most the whole circle.
struct SubareaRow {
  std::int64_t first = 0;
  std::int64_t count = 0;
};
SubareaRow subarea_row(std::int64_t circle, std::int64_t west, std::int64_t east);

}  // namespace dovix
