#pragma once

#include <cstdint>
#include <cstdio>

#include "grib/record_sections.h"

namespace dovix {

// The grid size of one record. Wider than the format's ints so that nx times ny of any
// GDS (up to 65535 x 65535) is exact.
struct GridSize {
  std::int64_t nx = 0;
  std::int64_t ny = 0;
  std::int64_t nxny = 0;
  bool disagrees = false;  // the point counts of the GDS/BMS and the BDS differ (reported)
};

// Works out nx, ny and nxny: from the GDS, else from the bitmap bits of the BMS (0 for a
// predefined bitmap), else from the BDS value count (0 with 0 bits per value), ny 1 for
// the last two. On a disagreement with the points the BDS and BMS hold, writes the
// two-line report to `report` (with `record_number`) and sets `disagrees`. Reads
// no bitmap bit past sections.record_end.
GridSize grid_size(const RecordSections& sections, std::int64_t record_number, std::FILE* report);

}  // namespace dovix
