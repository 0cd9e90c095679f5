#pragma once

#include <cstddef>
#include <cstdint>

#include "grib/input/input_reader.h"
#include "grib/record_find/search_notes.h"

namespace dovix {

// Octets of a search window that are never tested as a record start: a record's
// indicator section must fit inside the window. Windows start their size - 36 apart.
inline constexpr int window_overlap = 36;
// The first window after the first three; the windows after it double up to the widest.
inline constexpr int wide_window = 32 * 1024;
inline constexpr std::int64_t widest_window = std::int64_t{1} << 20;

// Finds the next GRIB edition 1 record at or after `position`, however far on: three
// windows of `window` octets read into `buffer` (which holds at least wide_window octets),
// then windows of wide_window octets and more to the end of the input, read into memory of
// the search's own; a record found there has its first octets (up to wide_window) copied
// to the front of `buffer`. A record starts where "GRIB" is
// followed by IS octet 8 = 1 and by more than 36 octets of the window; the first wins.
// Edition 2 headers passed over, and the first octets of the input, go to `notes`.
// On success returns the offset in `buffer` of the record's "GRIB", sets `position` to the
// record's file offset and `length` to its total length (IS octets 5-7, or the length of
// the large-record coding, untested: it may be 0 or less).
// On failure returns -1 and sets `length` to 0.
std::int64_t seek_grib(InputReader& file, std::int64_t& position, std::int64_t& length,
                       unsigned char* buffer, int window, SearchNotes& notes);

}  // namespace dovix
