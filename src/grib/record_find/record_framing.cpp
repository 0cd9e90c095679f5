/*
 * Tests whether a record's stated length agrees with its sections, reading only the octets needed.
 * The offsets from frame_record are what large_record_fault tests; check_frame makes a walk of its
 * own, bounded by the length, and then looks for "7777".
 */
#include "grib/record_find/record_framing.h"

#include <algorithm>
#include <cstring>

namespace dovix {

SectionOffsets frame_record(InputReader& file, std::int64_t position) {
  return walk_sections([&](std::int64_t offset) -> unsigned char {
    unsigned char octet = 0;
    return file.read_at(position + offset, &octet, 1) == 1 ? octet : 0;
  });
}

FramingFault large_record_fault(InputReader& file, std::int64_t position,
                                const SectionOffsets& at) {
  if (!at.large) return FramingFault::none;
  if (ends_before_sections(at)) return FramingFault::before_sections;
  unsigned char last = 0;
  // One octet read at the end shows that the file reaches it. The test above must come first, as a
  // coded length can be negative: c = 0 and S = 100 give -96.
  if (file.read_at(position + at.record_length - 1, &last, 1) != 1) return FramingFault::past_file;
  return FramingFault::none;
}

FrameCheck check_frame(InputReader& file, std::int64_t position, std::int64_t length) {
  // The section lengths of most records stand in their first octets: read at once.
  unsigned char head[256];
  const std::int64_t held =
      file.read_at(position, head, std::min<std::int64_t>(length, sizeof head));
  const SectionOffsets at = walk_sections([&](std::int64_t offset) -> unsigned char {
    unsigned char octet = 0;
    if (offset < 0 || offset >= length) return 0;
    // If the first read failed, `held` is negative and each octet is read singly.
    if (offset < held) return head[offset];
    return file.read_at(position + offset, &octet, 1) == 1 ? octet : 0;
  });
  FrameCheck check;
  check.end = at.end;
  if (ends_before_sections(at) || at.end < 0 || at.end > length - 4) {
    check.fault = FrameFault::sections_past_length;
    return check;
  }
  const std::int64_t n = file.peek_at(position + at.end, check.found, 4);
  if (n < 4) {
    for (std::int64_t i = n < 0 ? 0 : n; i < 4; ++i) check.found[i] = 0;
    check.fault = FrameFault::past_input;
  } else if (std::memcmp(check.found, "7777", 4) != 0) {
    check.fault = FrameFault::missing_end;
  } else if (at.end != length - 4) {
    // A length longer than the sections would swallow what follows the record.
    check.end = length - 4;
    // With length 200 and sections ending at 150, "7777" stood at 150 and must also stand at 196.
    // `end` moves there first, so that it and `found` describe the same place.
    const std::int64_t m = file.peek_at(position + check.end, check.found, 4);
    if (m < 4) {
      for (std::int64_t i = m < 0 ? 0 : m; i < 4; ++i) check.found[i] = 0;
      check.fault = FrameFault::past_input;
    } else if (std::memcmp(check.found, "7777", 4) != 0) {
      check.fault = FrameFault::length_end;
    }
  }
  return check;
}

}  // namespace dovix
