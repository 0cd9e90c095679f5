#pragma once

#include <cstdint>

#include "grib/record_read/input_reader.h"
#include "grib/record_find/section_walk.h"

namespace dovix {

// The sections of the record whose "GRIB" stands at file offset `position`, walked
// through `file`: the section lengths of a record with a long GDS may lie past any
// search window. Octets past the file read as 0.
SectionOffsets frame_record(InputReader& file, std::int64_t position);

enum class FramingFault { none, past_file, before_sections };

// For a record framed by the large-record coding: whether its length ends past the end
// of the file, or before the end of its BDS's fixed octets. Reads one octet.
FramingFault large_record_fault(InputReader& file, std::int64_t position, const SectionOffsets& at);

}  // namespace dovix
