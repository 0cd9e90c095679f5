#pragma once

#include <cstdint>

#include "grib/record_find/search_notes.h"
#include "grib/record_read/input_reader.h"

namespace dovix {

// Finds the next record at or after `position` as seek_grib does (returning the offset of
// its "GRIB" in `buffer`, or -1 at the end of the data), and ends the run on a record
// whose length frames nothing: a length of 0, or a large-record length that runs past the
// end of the file or ends before the record's sections. `record_number` names the record.
// A read that fails while framing ends the search as the end of the data does. What the
// search passes over goes to `notes`.
std::int64_t find_record(InputReader& file, std::int64_t& position, std::int64_t& length,
                         unsigned char* buffer, int window, std::int64_t record_number,
                         SearchNotes& notes);

}  // namespace dovix
