#include "grib/record_sections.h"

#include "grib/octets.h"

namespace dovix {

SplitResult split_grib(const unsigned char* record, std::int64_t record_length,
                       std::int64_t available) {
  SplitResult result;
  RecordSections& s = result.sections;
  s.record = record;
  s.record_length = record_length;
  s.record_end = record + available;

  auto octet_at = [&](std::int64_t offset) -> unsigned char {
    return offset >= 0 && offset < available ? record[offset] : 0;
  };
  // Section lengths are read through octet_at: a header that lies past the octets read
  // gives length 0, and the end-section test below then fails.
  auto section_length = [&](std::int64_t offset) -> std::int64_t {
    return octet_at(offset) << 16 | octet_at(offset + 1) << 8 | octet_at(offset + 2);
  };

  std::int64_t p = 8;
  const std::int64_t pds = p;
  s.pds_length = section_length(p);
  const unsigned char flags = octet_at(pds + 7);
  p += s.pds_length;
  std::int64_t gds = -1, bms = -1;
  if (flags & 0x80) {
    gds = p;
    s.gds_length = section_length(p);
    p += s.gds_length;
  }
  if (flags & 0x40) {
    bms = p;
    s.bms_length = section_length(p);
    p += s.bms_length;
  }
  const std::int64_t bds = p;
  s.bds_length = section_length(p);
  p += s.bds_length;

  for (int i = 0; i < 4; ++i) result.found[i] = octet_at(p + i);
  // Sections only advance p, so an end section inside the data puts every section there.
  if (p + 4 > available || result.found != std::array<unsigned char, 4>{'7', '7', '7', '7'}) {
    return result;
  }
  s.pds = record + pds;
  s.gds = gds >= 0 ? record + gds : nullptr;
  s.bms = bms >= 0 ? record + bms : nullptr;
  s.bds = record + bds;
  s.end_section = record + p;
  result.ok = true;
  return result;
}

}  // namespace dovix
