#pragma once

#include <cstdint>

namespace dovix {

// What the searches of a run met, for the report at the end of the run: whether they found
// any GRIB edition 1 record, the GRIB edition 2 messages ("GRIB" with IS octet 8 = 2) and the
// first octets of the input, which tell what a file without records is.
struct SearchNotes {
  static constexpr int lead_capacity = 16;

  std::int64_t records_found = 0;  // GRIB edition 1 records, one for each search that found one
  std::int64_t edition2_count = 0;
  std::int64_t first_edition2 = -1;  // file offset of the first one
  std::int64_t last_edition2 = -1;   // so that a search over the same octets counts none twice
  unsigned char lead[lead_capacity] = {};
  int lead_size = -1;  // -1: the octets at offset 0 were never read

  void note_edition2(std::int64_t position) {
    if (position <= last_edition2) return;
    if (edition2_count == 0) first_edition2 = position;
    ++edition2_count;
    last_edition2 = position;
  }
};

}  // namespace dovix
