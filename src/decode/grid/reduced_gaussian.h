#pragma once

#include <cstdint>

#include "grib/fields/pl_list.h"

// Quasi-regular (reduced) Gaussian grids, global or sub-areas, read as ecCodes reads them:
// the grid check, the dumps and the coordinates all count their points this way.

namespace dovix {

// ecCodes' test of rows that hold their whole latitude circles, which decides its point
// count: when `values` (the record's values as ecCodes counts them: the bits of the
// bitmap, else the coded values) is known (>= 0), the PL list adding up to it; else Lo1 = 0
// and Lo2 within 0.001 degrees of 360 less a step (360 / the longest row). The latitudes
// play no part: a band of whole circles counts them whole.
// Reads GDS octets 7-28 and the PL list, which the caller has found to fit; N = 0 never
// passes.
bool reduced_gaussian_whole_rows(const unsigned char* gds, const PlList& pl, std::int64_t values);

// La1 and La2 within one row spacing of the outermost Gaussian latitudes of N (GDS octets
// 26-27): rows from pole to pole. Reads GDS octets 11-16 and 26-27; N = 0 never passes.
bool reduced_gaussian_pole_to_pole(const unsigned char* gds);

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
