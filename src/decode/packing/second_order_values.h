#pragma once

#include <cstdint>

#include "decode/packing/decode_outcome.h"
#include "decode/packing/packing.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// Second-order grid-point packing (`packing` one of its variants): the coded integers
// of the BDS, scaled as simple packing, spread over the bitmap's present points, and
// rows of boustrophedonic order turned back. Fills values[0, nxny); the bitmap, when
// there is one, holds at least nxny bits, `present` of them set.
DecodeOutcome unpack_second_order(const RecordSections& sections, Packing packing, float* values,
                                  std::int64_t nxny, std::int64_t present);

}  // namespace dovix
