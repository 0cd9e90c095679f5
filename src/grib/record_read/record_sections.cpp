#include "grib/record_read/record_sections.h"

#include "grib/record_find/section_walk.h"

namespace dovix {

SplitResult split_grib(const unsigned char* record, std::int64_t record_length,
                       std::int64_t available) {
  SplitResult result;
  RecordSections& s = result.sections;
  s.record = record;
  s.record_length = record_length;
  s.record_end = record + available;

  // Section lengths are read through octet_at: a header that lies past the octets read
  // gives length 0, and the end-section test below then fails.
  auto octet_at = [&](std::int64_t offset) -> unsigned char {
    return offset >= 0 && offset < available ? record[offset] : 0;
  };
  const SectionOffsets at = walk_sections(octet_at);
  s.pds_length = at.pds_length;
  s.gds_length = at.gds_length;
  s.bms_length = at.bms_length;
  s.bds_length = at.bds_length;

  const std::int64_t p = at.end;
  for (int i = 0; i < 4; ++i) result.found[i] = octet_at(p + i);
  // Sections only advance p, so an end section inside the data puts every section there.
  if (ends_before_sections(at) || p + 4 > available ||
      result.found != std::array<unsigned char, 4>{'7', '7', '7', '7'}) {
    return result;
  }
  s.pds = record + at.pds;
  s.gds = at.gds >= 0 ? record + at.gds : nullptr;
  s.bms = at.bms >= 0 ? record + at.bms : nullptr;
  s.bds = record + at.bds;
  s.end_section = record + p;
  result.ok = true;
  return result;
}

}  // namespace dovix
