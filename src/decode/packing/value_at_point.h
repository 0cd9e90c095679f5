#pragma once

#include <cstdint>
#include <vector>

#include "decode/packing/decode_outcome.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// The value of point `point` (0 <= point < nxny) of the record, as unpack_values would
// give it (`present` as there). Simple packing reads only that point's bits: its bitmap bit, the 1
// bits before it (its rank among the coded values) and its packed integer. Other packings unpack
// the whole field into `room` (kept by the caller for its size) and pick the point. Reads nothing
// past sections.record_end.
DecodeOutcome unpack_value_at(const RecordSections& sections, std::int64_t nxny,
                              std::int64_t present, std::int64_t point, std::vector<float>& room,
                              float& value);

// The octets of the record that unpack_value_at reads of point `point` past the headers and
// the bitmap, as record offsets [begin, end) (empty for a missing point or 0 bits per
// value); false unless the record has simple packing.
bool value_octets_at(const RecordSections& sections, std::int64_t point, std::int64_t& begin,
                     std::int64_t& end);

}  // namespace dovix
