#pragma once

#include <cstdint>
#include <cstdio>

#include "decode/grid/coded_count.h"
#include "decode/grid/grid_points.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// The grid size of one record. Wider than the format's ints so that nx times ny of any
// GDS (up to 65535 x 65535) is exact. nx and ny are those of the GDS (65535 for the
// varying one of a quasi-regular grid); nxny is the number of points, and of values.
struct GridSize {
  std::int64_t nx = 0;
  std::int64_t ny = 0;
  std::int64_t nxny = 0;
  bool disagrees = false;  // the point counts of the GDS/BMS and the BDS differ (reported)
  bool quasi_regular = false;
  // The points that hold a value: nxny less those the bitmap marks missing (bits past the
  // end of the record count as missing). Counted once here for the record's later users.
  std::int64_t present = 0;
  GridRows rows{};  // quasi-regular grids only
  GridFault fault = GridFault::none;
};

// The grid words of a dump (the "nx ny" line of -text, the words of -M) describe the
// values that follow: nx and ny, or the points and 1 of a quasi-regular grid.
inline std::int64_t dump_nx(const GridSize& grid) {
  return grid.quasi_regular ? grid.nxny : grid.nx;
}
inline std::int64_t dump_ny(const GridSize& grid) {
  return grid.quasi_regular ? 1 : grid.ny;
}

// Works out nx, ny and nxny: from the GDS (the sum of the PL list for a quasi-regular
// grid, or of the rows of a Gaussian sub-area), else from the bitmap bits of the BMS (0 for a
// predefined bitmap), else from the `coded` count of the record's packing (0 without one),
// ny 1 for the last two. A packing without a grid (spherical harmonics) gives nxny itself
// when it can (nx and ny stay those of the GDS). On a disagreement of nxny with the coded
// values plus the points the BMS marks missing, writes the two-line report to `report`
// (with `record_number`; nothing when `report` is null) and sets `disagrees`. A PL list that gives
// no count sets `fault` and nothing is reported. Reads no bitmap bit past sections.record_end and
// nothing past the GDS.
GridSize grid_size(const RecordSections& sections, const CodedValues& coded,
                   std::int64_t record_number, std::FILE* report);

}  // namespace dovix
