#pragma once

#include "grib/octets.h"

// Named readers for the GDS fields that the listings print. `gds` points at GDS octet 1;
// octets are numbered from 1 within the section. The record buffer's zeroed slack makes
// every octet up to 28 readable, whatever the GDS length says. Angles are millidegrees,
// Dx and Dy metres, all sign-and-magnitude.

namespace dovix {

inline constexpr int grid_latlon = 0;
inline constexpr int grid_gaussian = 4;
inline constexpr int grid_polar_stereographic = 5;

inline int gds_grid_type(const unsigned char* gds) {
  return gds[5];
}
inline int gds_nx(const unsigned char* gds) {
  return get_u16(gds + 6);
}
inline int gds_ny(const unsigned char* gds) {
  return get_u16(gds + 8);
}
// Octet 4: NV, the number of vertical coordinates (4-octet IBM floats).
inline int gds_vertical_coordinates(const unsigned char* gds) {
  return gds[3];
}
// Octet 5: the octet of the first vertical coordinate (NV > 0) or of the PL list; 0 or 255
// when there is neither.
inline int gds_pv_pl_location(const unsigned char* gds) {
  return gds[4];
}
inline int gds_first_latitude(const unsigned char* gds) {
  return get_signed24(gds + 10);
}
inline int gds_first_longitude(const unsigned char* gds) {
  return get_signed24(gds + 13);
}
inline int gds_scanning_mode(const unsigned char* gds) {
  return gds[27];
}

// Latitude/longitude and Gaussian grids.
inline int gds_last_latitude(const unsigned char* gds) {
  return get_signed24(gds + 17);
}
inline int gds_last_longitude(const unsigned char* gds) {
  return get_signed24(gds + 20);
}
inline int gds_longitude_increment(const unsigned char* gds) {
  return get_signed16(gds + 23);
}
inline int gds_latitude_increment(const unsigned char* gds) {
  return get_signed16(gds + 25);
}
// Gaussian grids: the latitude circles between a pole and the equator, unsigned.
inline int gds_latitude_circles(const unsigned char* gds) {
  return get_u16(gds + 25);
}

// Polar stereographic grids.
inline int gds_orientation(const unsigned char* gds) {
  return get_signed24(gds + 17);
}
inline int gds_dx(const unsigned char* gds) {
  return get_signed24(gds + 20);
}
inline int gds_dy(const unsigned char* gds) {
  return get_signed24(gds + 23);
}
inline bool gds_south_pole(const unsigned char* gds) {
  return (gds[26] & 0x80) != 0;
}

// Spherical harmonics: the pentagonal resolution J, K, M.
inline int gds_j(const unsigned char* gds) {
  return get_u16(gds + 6);
}
inline int gds_k(const unsigned char* gds) {
  return get_u16(gds + 8);
}
inline int gds_m(const unsigned char* gds) {
  return get_u16(gds + 10);
}

}  // namespace dovix
