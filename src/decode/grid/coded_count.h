#pragma once

#include <cstdint>

namespace dovix {

// What a record's packing says of its values, the grid size's input from the packings.
struct CodedValues {
  // The number of values the packing codes; -1 where it gives none to check: 0 bits per
  // value of simple packing, a refused packing, a second-order header that does not fit
  // its BDS, and row-by-row second order (whose groups are the grid's rows).
  std::int64_t count = -1;
  // Packings without a grid (spherical harmonics) set `no_grid`; their values are the
  // `points` reals of the truncation (-1 when the GDS gives no triangular one).
  bool no_grid = false;
  std::int64_t points = -1;
};

}  // namespace dovix
