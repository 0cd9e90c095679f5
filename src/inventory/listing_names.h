#pragma once

#include "inventory/listing_mode.h"

namespace dovix {

// The parameter name of the regular, short, -v and -mv listings for the record of `pds`:
// that of the fixed table of its centre, or under ParameterNaming::short_names ecCodes'
// shortName for table versions of 128 and up, unless that is "unknown" (or empty).
const char* listing_parameter_name(const unsigned char* pds, ParameterNaming naming);

}  // namespace dovix
