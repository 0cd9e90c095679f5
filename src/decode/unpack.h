#pragma once

#include <cstdint>
#include <vector>

#include "grib/record_sections.h"

namespace dovix {

// Unpacks the record's nxny values into `values` (resized to nxny, or emptied when nxny
// is 0 or less) with the decimal scale of the PDS and the reference and binary scale of
// the BDS. Reads nothing past sections.record_end (see BDS_unpack). Throws std::bad_alloc
// when the array cannot be allocated.
void unpack_values(const RecordSections& sections, std::int64_t nxny, std::vector<float>& values);

}  // namespace dovix
