#pragma once

#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

namespace dovix {

// The keys of the GDS and the BMS (gridType to projectionCentreFlag, in that order).
void add_grid_keys(const RecordSections& sections, RecordKeys& keys);

// The keys of the BDS and BMS (packingType to numberOfCodedValues, in that order).
void add_packing_keys(const RecordSections& sections, RecordKeys& keys);

// numberOfPoints and numberOfValues, which the grid and the packing keys share.
struct PointCounts {
  std::int64_t points = 0;
  std::int64_t values = 0;
  std::int64_t missing = 0;
  bool harmonics = false;
};
PointCounts point_counts(const RecordSections& sections);

// numberOfCodedValues, per packing.
std::int64_t coded_values(const RecordSections& sections, std::int64_t number_of_values);

}  // namespace dovix
