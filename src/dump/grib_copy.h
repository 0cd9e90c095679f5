#pragma once

#include <cstdio>

#include "grib/record_read/record_sections.h"

namespace dovix {

// Copies the record's octets, as read from the input file, unchanged to `dump`.
void write_grib_copy(std::FILE* dump, const RecordSections& sections);

}  // namespace dovix
