#pragma once

#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

namespace dovix::grid_keys {

// The southern pole and the angle of rotation of a rotated GDS long enough to hold them;
// nothing for others.
void add_rotation(RecordKeys& keys, const RecordSections& sections);

}  // namespace dovix::grid_keys
