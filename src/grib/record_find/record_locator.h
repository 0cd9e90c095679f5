#pragma once

#include <cstddef>
#include <cstdint>

#include "grib/record_read/input_reader.h"

namespace dovix {

// Octets of a search window that are never tested as a record start: a record's
// indicator section must fit inside the window. Windows start window - 36 apart.
inline constexpr int window_overlap = 36;
inline constexpr int search_windows = 3;

// Finds the next GRIB edition 1 record at or after `position`, reading at most three
// windows of `window` octets into `buffer` (which holds at least `window` octets).
// On success returns the offset in `buffer` of the record's "GRIB", sets `position` to the
// record's file offset and `length` to its total length (IS octets 5-7, or the length of
// the large-record coding, untested: it may be 0 or less).
// On failure returns -1 and sets `length` to 0.
std::int64_t seek_grib(InputReader& file, std::int64_t& position, std::int64_t& length,
                       unsigned char* buffer, int window);

}  // namespace dovix
