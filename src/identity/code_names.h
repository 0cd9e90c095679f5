#pragma once

#include <string_view>

namespace dovix {

// The c-1 abbreviation of a centre (PDS octet 5), or null where the table gives the number
// itself or has no line.
const char* centre_abbreviation_or_null(int centre);

// The abbreviation of a level type (PDS octet 10) in the centre's own code table 3, else
// in the WMO table; null when neither lists it.
const char* level_type_abbreviation_or_null(int centre, int level_type);

// MARS class, type and stream names (lower case), or null for a code not listed.
const char* mars_class_or_null(int code);
const char* mars_type_or_null(int code);
const char* mars_stream_or_null(int code);

}  // namespace dovix
