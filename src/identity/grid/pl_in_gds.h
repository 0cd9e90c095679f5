#pragma once

#include "grib/record_read/record_sections.h"

namespace dovix::grid_keys {

// GDS octet p where a PL list would start, and whether the GDS holds one of Nj rows.
bool pl_present(const RecordSections& sections);

}  // namespace dovix::grid_keys
