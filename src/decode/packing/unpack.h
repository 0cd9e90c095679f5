#pragma once

#include <cstdint>
#include <vector>

#include "decode/packing/decode_outcome.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// Unpacks the record's nxny values into `values` (resized to nxny, or emptied when nxny
// is 0 or less) by the record's packing (BDS octet 4, and octet 14 where it counts), with
// the decimal scale of the PDS and the reference and binary scale of the BDS; a point the
// bitmap marks missing holds missing_value; `present` is nxny less those points (the
// grid size's count). Simple packing always decodes (see
// BDS_unpack); another packing may be refused, or found malformed, and the values are
// then not defined. Reads nothing past sections.record_end. Throws std::bad_alloc when
// the array cannot be allocated.
DecodeOutcome unpack_values(const RecordSections& sections, std::int64_t nxny, std::int64_t present,
                            std::vector<float>& values);

}  // namespace dovix
