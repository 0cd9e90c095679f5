#pragma once

#include <cstdint>

#include "grib/octets.h"

// Readers for the fixed BDS fields. `bds` points at BDS octet 1; octets 1-11 are always
// readable (the record buffer's zeroed slack covers a BDS cut short by the record).

namespace dovix {

inline std::int64_t bds_length(const unsigned char* bds) {
  return get_u24(bds);
}

// Extended flags (0x10) put the value count's data start at 14; the packed data itself
// still begins at octet 12.
inline int bds_data_start(const unsigned char* bds) {
  return (bds[3] & 0x10) ? 14 : 11;
}

inline int bds_unused_bits(const unsigned char* bds) {
  return bds[3] & 0x0F;
}

inline int bds_binary_scale(const unsigned char* bds) {
  return get_signed16(bds + 4);
}

inline int bds_bits_per_value(const unsigned char* bds) {
  return bds[10];
}

// Flag 0x80 of octet 4: spherical harmonic coefficients rather than grid-point values.
inline bool bds_spherical_harmonics(const unsigned char* bds) {
  return (bds[3] & 0x80) != 0;
}

// The reference value R, an IBM single in octets 7-10.
inline const unsigned char* bds_reference_octets(const unsigned char* bds) {
  return bds + 6;
}

// The packed data of simple packing begins at octet 12 whatever the flags say.
inline const unsigned char* bds_packed_data(const unsigned char* bds) {
  return bds + 11;
}

// The number of values the BDS holds: its data bits less the unused bits, divided by the
// bits per value and truncated toward zero (negative for a BDS shorter than its data
// start). 0 when bits per value is 0, where the count is not defined.
inline std::int64_t bds_value_count(const unsigned char* bds) {
  const int bits = bds_bits_per_value(bds);
  if (bits == 0) return 0;
  return ((bds_length(bds) - bds_data_start(bds)) * 8 - bds_unused_bits(bds)) / bits;
}

}  // namespace dovix
