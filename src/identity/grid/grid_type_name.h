#pragma once

#include "grib/record_read/record_sections.h"

namespace dovix::grid_keys {

// The gridType key: ecCodes' name of the GDS's data representation type, told apart by
// a PL list (reduced grids) and by the BDS's spherical harmonics flag.
const char* grid_type_name(const RecordSections& sections);

}  // namespace dovix::grid_keys
