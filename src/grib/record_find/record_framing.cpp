#include "grib/record_find/record_framing.h"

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
  if (file.read_at(position + at.record_length - 1, &last, 1) != 1) return FramingFault::past_file;
  return FramingFault::none;
}

}  // namespace dovix
