#pragma once

#include <cstdint>

#include "grib/input/input_reader.h"
#include "grib/record_find/section_walk.h"

namespace dovix {

// The sections of the record whose "GRIB" stands at file offset `position`, walked
// through `file`: the section lengths of a record with a long GDS may lie past any
// search window. Octets past the file read as 0.
SectionOffsets frame_record(InputReader& file, std::int64_t position);

enum class FramingFault { none, past_file, before_sections };

// What the octets of a record found by the search say of its length: whole, or not (its
// sections end past its length, the input ends before its end section, no "7777" stands
// where its sections end, or none where its length ends).
enum class FrameFault { none, sections_past_length, past_input, missing_end, length_end };
struct FrameCheck {
  FrameFault fault = FrameFault::none;
  std::int64_t end = 0;         // record offset where "7777" should stand (of the fault found)
  unsigned char found[4] = {};  // the octets there (0 past the input)
};

// Checks the record of `length` octets whose "GRIB" stands at `position`: reads its
// section lengths and the four octets where its sections end, and where its length ends
// when that is elsewhere; nothing at or past position + length (octets there count as 0,
// as they do to the splitter).
FrameCheck check_frame(InputReader& file, std::int64_t position, std::int64_t length);

// For a record framed by the large-record coding: whether its length ends past the end
// of the file, or before the end of its BDS's fixed octets. Reads one octet.
FramingFault large_record_fault(InputReader& file, std::int64_t position, const SectionOffsets& at);

}  // namespace dovix
