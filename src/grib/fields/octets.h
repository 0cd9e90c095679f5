#pragma once

// Readers for the integer fields of a GRIB edition 1 record. Each takes a pointer to the
// field's first octet and reads exactly two or three octets; callers guarantee they exist.
// Signed fields are sign-and-magnitude (top bit is the sign), never two's complement.

namespace dovix {

inline int get_u16(const unsigned char* p) {
  return p[0] << 8 | p[1];
}

inline int get_u24(const unsigned char* p) {
  return p[0] << 16 | p[1] << 8 | p[2];
}

inline int get_signed16(const unsigned char* p) {
  const int magnitude = (p[0] & 0x7F) << 8 | p[1];
  return (p[0] & 0x80) ? -magnitude : magnitude;
}

inline int get_signed24(const unsigned char* p) {
  const int magnitude = (p[0] & 0x7F) << 16 | p[1] << 8 | p[2];
  return (p[0] & 0x80) ? -magnitude : magnitude;
}

}  // namespace dovix
