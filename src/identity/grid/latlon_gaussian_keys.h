#pragma once

#include <cstdint>

#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

namespace dovix::grid_keys {

// The keys of a lat/lon or Gaussian GDS, rotated or stretched or not: Ni to
// jPointsAreConsecutive, then the rotation's.
void add_latlon_or_gaussian(RecordKeys& keys, const RecordSections& sections, std::int64_t points);

}  // namespace dovix::grid_keys
