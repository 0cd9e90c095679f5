#pragma once

#include "decode/grid/coded_count.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// The count of the record's packing (the switch over every packing) and whether it has a
// grid.
CodedValues coded_values(const RecordSections& sections);

}  // namespace dovix
