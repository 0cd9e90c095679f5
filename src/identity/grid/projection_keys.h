#pragma once

#include <cstdint>

#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

namespace dovix::grid_keys {

// The keys of a Mercator, Lambert conformal or polar stereographic GDS.
void add_projection(RecordKeys& keys, const RecordSections& sections, std::int64_t points);

}  // namespace dovix::grid_keys
