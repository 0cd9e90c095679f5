#pragma once

#include <cstdint>

#include "grib/record_find/record_length.h"

namespace dovix {

// Record offsets of the sections, as the lengths in their octets 1-3 place them one
// after another from PDS octet 1 (record octet 9); gds and bms are -1 when PDS octet 8
// does not announce them, and end is where the four octets "7777" should be. The BDS
// length and the record length are the true ones of the large-record coding.
struct SectionOffsets {
  std::int64_t pds = 8, gds = -1, bms = -1, bds = 0, end = 0;
  std::int64_t pds_length = 0, gds_length = 0, bms_length = 0, bds_length = 0;
  std::int64_t record_length = 0;
  bool large = false;  // the lengths come from the large-record coding
};

// Walks the section lengths through `octet_at(offset)`, which gives the record octet at
// `offset` (0 for one that was not read). Reads only IS octets 5-7, the length octets and
// PDS octet 8.
template <class OctetAt>
SectionOffsets walk_sections(OctetAt&& octet_at) {
  auto section_length = [&](std::int64_t offset) -> std::int64_t {
    return std::int64_t{octet_at(offset)} << 16 | std::int64_t{octet_at(offset + 1)} << 8 |
           std::int64_t{octet_at(offset + 2)};
  };
  SectionOffsets s;
  s.pds_length = section_length(s.pds);
  const unsigned flags = octet_at(s.pds + 7);
  std::int64_t p = s.pds + s.pds_length;
  if (flags & 0x80) {
    s.gds = p;
    s.gds_length = section_length(p);
    p += s.gds_length;
  }
  if (flags & 0x40) {
    s.bms = p;
    s.bms_length = section_length(p);
    p += s.bms_length;
  }
  s.bds = p;
  const std::int64_t stated = section_length(4);
  const std::int64_t stored_bds = section_length(p);
  s.large = large_record_coded(stated, stored_bds);
  s.record_length = true_record_length(stated, stored_bds);
  s.bds_length = true_bds_length(stated, stored_bds, p);
  s.end = p + s.bds_length;
  return s;
}

// A large-record length that ends before the BDS's fixed octets (BDS octet 11) frames no
// record: its "end section" would lie inside the sections.
inline constexpr std::int64_t bds_fixed_octets = 11;
inline bool ends_before_sections(const SectionOffsets& s) {
  return s.large && s.end < s.bds + bds_fixed_octets;
}

}  // namespace dovix
