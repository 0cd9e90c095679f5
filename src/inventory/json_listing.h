#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

namespace dovix {

// The -json line of a record: one JSON object of its ecCodes keys (identity/
// record_identity.h) in their order, `record` and `offset` first, MISSING as null, and a
// line end; `grid` is the record's grid_size.
void print_json_record(std::FILE* out, const RecordSections& sections, const GridSize& grid,
                       std::int64_t record_number, std::int64_t record_position);

// The object of `keys`, without the line end, appended to `line`. Ints print in decimal,
// doubles in the shortest form that reads back the same, strings JSON-escaped (octets
// from 0x80 as the code points of the same number).
void append_json_object(std::string& line, const RecordKeys& keys);

}  // namespace dovix
