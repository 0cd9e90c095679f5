#pragma once

#include <cstdint>

#include "grib/fields/octets.h"

// Readers for the fixed BMS fields. `bms` points at BMS octet 1; octets 1-6 are always
// readable (the record buffer's zeroed slack covers a BMS cut short by the record).

namespace dovix {

// Octets 5-6: the number of a predefined bitmap, or 0 when the bits follow.
inline int bms_predefined_bitmap(const unsigned char* bms) {
  return get_u16(bms + 4);
}

inline int bms_unused_bits(const unsigned char* bms) {
  return bms[3];
}

// The bits, one per grid point, from octet 7.
inline const unsigned char* bms_bits(const unsigned char* bms) {
  return bms + 6;
}

// The bits a BMS of `length` octets holds: its octets from 7 less the unused bits of octet
// 4, at least 0.
inline std::int64_t bms_bit_count(const unsigned char* bms, std::int64_t length) {
  const std::int64_t bits = (length - 6) * 8 - bms_unused_bits(bms);
  return bits < 0 ? 0 : bits;
}

}  // namespace dovix
