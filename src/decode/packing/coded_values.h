#pragma once

#include <cstdint>

#include "grib/record_read/record_sections.h"

namespace dovix {

// The number of values the record's packing codes, the count the grid size is checked
// against; -1 where the packing gives none to check: 0 bits per value of simple packing,
// a refused packing, a second-order header that does not fit its BDS, and row-by-row
// second order (whose groups are the grid's rows).
std::int64_t coded_value_count(const RecordSections& sections);

}  // namespace dovix
