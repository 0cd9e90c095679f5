#pragma once

#include "identity/record_keys.h"

namespace dovix::grid_keys {

// A 16-bit GDS count or increment of all ones: missing.
inline constexpr int all_ones16 = 0xFFFF;

// The GDS gives angles in millidegrees.
double degrees(int millidegrees);

// iScansNegatively, jScansPositively, jPointsAreConsecutive from the scanning mode.
void add_scanning(RecordKeys& keys, const unsigned char* gds);

// latitudeOf... and longitudeOfFirstGridPointInDegrees.
void add_first_point(RecordKeys& keys, const unsigned char* gds);

// latitudeOf... and longitudeOfLastGridPointInDegrees.
void add_last_point(RecordKeys& keys, const unsigned char* gds);

}  // namespace dovix::grid_keys
