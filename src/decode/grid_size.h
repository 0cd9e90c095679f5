#pragma once

#include <cstdint>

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

// Works out nx, ny and nxny; on a disagreement writes the two-line report to standard
// error (with `record_number`) and sets `disagrees`.
GridSize grid_size(const RecordSections& sections, std::int64_t record_number);

}  // namespace dovix
