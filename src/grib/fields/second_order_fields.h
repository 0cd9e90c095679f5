#pragma once

// Readers for the header fields of a second-order BDS. `bds` points at BDS octet 1; the
// caller has checked that the span holds the octets read (21 for the common header, 25 or
// 26 for general extended packing).

#include <cstdint>

#include "grib/fields/octets.h"

namespace dovix {

// Octets of the header that every variant has (up to octet 21).
inline constexpr std::int64_t second_order_common_header = 21;

inline int second_order_first_order_width(const unsigned char* bds) {
  return bds[10];
}

inline int second_order_flags(const unsigned char* bds) {
  return bds[13];
}

// G: P1 (octets 17-18) and ECMWF's high part in octet 21 (which ecCodes reads for every
// variant).
inline std::int64_t second_order_group_count(const unsigned char* bds) {
  return get_u16(bds + 16) + std::int64_t{65536} * bds[20];
}

// P2 (octets 19-20): the value count of the WMO variants; 65535 or less, so meaningless
// for general extended packing.
inline std::int64_t second_order_value_count(const unsigned char* bds) {
  return get_u16(bds + 18);
}

inline int second_order_spd_order(const unsigned char* bds) {
  return bds[13] & 0x03;
}

// General extended packing: the widths of the group widths and lengths and of the
// spatial-differencing fields (octet 26, present only with an order above 0).
inline int general_extended_width_width(const unsigned char* bds) {
  return bds[21];
}
inline int general_extended_length_width(const unsigned char* bds) {
  return bds[22];
}
inline int general_extended_spd_width(const unsigned char* bds) {
  return bds[25];
}

// Constant width packing: the width of every second-order value (octet 22).
inline int constant_width_value_width(const unsigned char* bds) {
  return bds[21];
}

// Row by row and general (WMO) packing: the one-octet width of group g, from octet 22.
inline int wmo_group_width(const unsigned char* bds, std::int64_t g) {
  return bds[21 + g];
}

}  // namespace dovix
