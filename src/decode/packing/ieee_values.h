#pragma once

#include <cstdint>

#include "decode/packing/decode_outcome.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// IEEE grid-point values: BDS octet 12 gives the precision (1 single, 2 double), the
// big-endian values follow from octet 13, unscaled.

// The number of values the BDS holds; -1 for a precision other than 1 or 2.
std::int64_t ieee_value_count(const unsigned char* bds, std::int64_t bds_length);

// Writes the first `count` values of the BDS (doubles rounded to single) into `coded`;
// the caller has checked that the BDS holds them.
DecodeOutcome unpack_ieee_values(const RecordSections& sections, float* coded, std::int64_t count);

}  // namespace dovix
