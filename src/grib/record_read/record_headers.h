#pragma once

#include <cstdint>

#include "grib/input/input_reader.h"

namespace dovix {

// Records up to this many octets are always read whole: one read costs no more.
inline constexpr std::int64_t header_read_threshold = 64 * 1024;

// For a run that needs neither the values nor the octets of a record: reads into
// `buffer`, at their record offsets, only what the splitter, the grid size and the
// listings read of the `length` octets at file offset `position`: the indicator
// section, every section up to BDS octet 11 (with the fixed fields of each, whatever
// its length says, and the bitmap that the grid size counts), and the end section.
// The other octets of `buffer` are left as they were.
//
// Returns `length`, the count a whole read gives, or -1 when only a whole read gives
// the same octets: the record is short enough to read whole, or the file ends inside it.
std::int64_t read_record_headers(InputReader& file, std::int64_t position, std::int64_t length,
                                 unsigned char* buffer);

}  // namespace dovix
