#pragma once

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

namespace dovix {

// numberOfPoints, numberOfValues and numberOfMissing, which the grid and the packing keys
// share.
struct PointCounts {
  std::int64_t points = 0;
  std::int64_t values = 0;
  std::int64_t missing = 0;
  bool harmonics = false;
};

// The counts of the record whose grid size is `grid` (grid_size of the same sections).
// The bitmap is not counted again: the 0 bits among its first nxny bits are those `grid`
// found, and only the bits between nxny and the count a key needs are read (the unused
// bits at the bitmap's end; for a Gaussian grid whose data count replaces its GDS count,
// the bits between the two).
PointCounts point_counts(const RecordSections& sections, const GridSize& grid);

// The keys of the GDS and the BMS (gridType to projectionCentreFlag, in that order).
void add_grid_keys(const RecordSections& sections, const PointCounts& counts, RecordKeys& keys);

// The keys of the BDS and BMS (packingType to numberOfCodedValues, in that order).
void add_packing_keys(const RecordSections& sections, const PointCounts& counts, RecordKeys& keys);

// numberOfCodedValues, per packing.
std::int64_t coded_values(const RecordSections& sections, std::int64_t number_of_values);

}  // namespace dovix
