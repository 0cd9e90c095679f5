#pragma once

#include <cstdint>

#include "grib/fields/octets.h"

// Readers for the fixed BDS fields. `bds` points at BDS octet 1; octets 1-11 are always
// readable (the record buffer's zeroed slack covers a BDS cut short by the record).

namespace dovix {

// Octets 1-3 as stored: below 120 in a record of the large-record coding, whose true BDS
// length is RecordSections::bds_length.
inline std::int64_t bds_length(const unsigned char* bds) {
  return get_u24(bds);
}

// Extended flags (0x10) put the value count's data start at 14; the packed data itself
// still begins at octet 12.
inline int bds_data_start(const unsigned char* bds) {
  return (bds[3] & 0x10) ? 14 : 11;
}

// The four flags of octet 4 (its high nibble), in place.
inline unsigned bds_flags(const unsigned char* bds) {
  return bds[3] & 0xF0u;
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

// Flag 0x40 of octet 4: complex packing of harmonics, second-order packing of grid points.
inline bool bds_complex_packing(const unsigned char* bds) {
  return (bds[3] & 0x40) != 0;
}

// The reference value R, an IBM single in octets 7-10.
inline const unsigned char* bds_reference_octets(const unsigned char* bds) {
  return bds + 6;
}

// A binary scale factor (octets 5-6) and a reference value (octets 7-10) whose octets are
// all ones: a field coded as missing at every point (DWD writes them so; ecCodes reads
// every point as missing). R would read as -7.2e75 and every value as -inf.
inline bool bds_field_missing(const unsigned char* bds) {
  for (int i = 4; i < 10; ++i) {
    if (bds[i] != 0xFF) return false;
  }
  return true;
}

// The packed data of simple packing begins at octet 12 whatever the flags say.
inline const unsigned char* bds_packed_data(const unsigned char* bds) {
  return bds + 11;
}

// The number of values the BDS holds: its data bits less the unused bits, divided by the
// bits per value and truncated toward zero (negative for a BDS shorter than its data
// start). 0 when bits per value is 0, where the count is not defined. `length` is the
// BDS's true length (RecordSections::bds_length: that of the large-record coding where it
// applies, not octets 1-3).
inline std::int64_t bds_value_count(const unsigned char* bds, std::int64_t length) {
  const int bits = bds_bits_per_value(bds);
  if (bits == 0) return 0;
  return ((length - bds_data_start(bds)) * 8 - bds_unused_bits(bds)) / bits;
}

// Fields of the packings other than simple grid-point packing. Octets up to 26 are
// readable in any record: the record buffer's zeroed slack covers them.

// Octet 14: the extended flags of second-order packing and of the extended header.
inline int bds_extended_flags(const unsigned char* bds) {
  return bds[13];
}

// Spherical harmonics, simple: the real part of coefficient (0,0), an IBM single in
// octets 12-15.
inline const unsigned char* bds_first_real_octets(const unsigned char* bds) {
  return bds + 11;
}

// Spherical harmonics, complex: the Laplacian factor P times 1000 (octets 14-15, signed)
// and the sub-truncation JS, KS, MS (octets 16, 17, 18).
inline int bds_laplacian_thousandths(const unsigned char* bds) {
  return get_signed16(bds + 13);
}
inline int bds_sub_truncation_j(const unsigned char* bds) {
  return bds[15];
}
inline int bds_sub_truncation_k(const unsigned char* bds) {
  return bds[16];
}
inline int bds_sub_truncation_m(const unsigned char* bds) {
  return bds[17];
}

// IEEE values: octet 12, 1 single or 2 double precision.
inline int bds_ieee_precision(const unsigned char* bds) {
  return bds[11];
}

// The extended header: NC1 (octet 20) plus NC2 (octet 22) IBM coefficients.
inline int bds_matrix_coefficients(const unsigned char* bds) {
  return bds[19] + bds[21];
}

}  // namespace dovix
