#pragma once

#include "grib/fields/octets.h"

// Named readers for the GDS fields that the listings print. `gds` points at GDS octet 1;
// octets are numbered from 1 within the section. The record buffer's zeroed slack makes
// every octet up to 28 readable, whatever the GDS length says; a field past octet 28 may
// only be read once the GDS is known to hold it. Angles are millidegrees, Dx and Dy
// metres, all sign-and-magnitude.

namespace dovix {

inline constexpr int grid_latlon = 0;
inline constexpr int grid_gaussian = 4;
inline constexpr int grid_polar_stereographic = 5;
inline constexpr int grid_mercator = 1;
inline constexpr int grid_lambert = 3;
inline constexpr int grid_rotated_latlon = 10;
inline constexpr int grid_rotated_gaussian = 14;
inline constexpr int grid_stretched_latlon = 20;
inline constexpr int grid_stretched_gaussian = 24;
inline constexpr int grid_stretched_rotated_latlon = 30;
inline constexpr int grid_stretched_rotated_gaussian = 34;
inline constexpr int grid_spherical_harmonics = 50;
inline constexpr int grid_space_view = 90;

// Rotated and stretched grids keep octets 7-32 of the grid they transform (type 0 or 4)
// and add the pole blocks below.
inline bool gds_latlon_layout(int type) {
  return type == grid_latlon || type == grid_rotated_latlon || type == grid_stretched_latlon ||
         type == grid_stretched_rotated_latlon;
}
inline bool gds_gaussian_layout(int type) {
  return type == grid_gaussian || type == grid_rotated_gaussian ||
         type == grid_stretched_gaussian || type == grid_stretched_rotated_gaussian;
}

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
// An increment of all ones means the increment is not given.
inline bool gds_longitude_increment_given(const unsigned char* gds) {
  return get_u16(gds + 23) != 0xFFFF;
}
inline bool gds_latitude_increment_given(const unsigned char* gds) {
  return get_u16(gds + 25) != 0xFFFF;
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

// Lambert conformal grids: octets 7-28 as for polar stereographic grids (LoV in the place
// of the orientation, the projection centre flag in that of the pole flag), then the two
// latitudes where the cone cuts the sphere.
inline constexpr int gds_lambert_last_octet = 34;
inline int gds_latin1(const unsigned char* gds) {
  return get_signed24(gds + 28);
}
inline int gds_latin2(const unsigned char* gds) {
  return get_signed24(gds + 31);
}

// Mercator grids: first and last points as for latitude/longitude grids, then the
// latitude where the cylinder cuts the sphere and the grid lengths in metres.
inline constexpr int gds_mercator_last_octet = 34;
inline int gds_mercator_latin(const unsigned char* gds) {
  return get_signed24(gds + 23);
}
inline int gds_mercator_di(const unsigned char* gds) {
  return get_signed24(gds + 28);
}
inline int gds_mercator_dj(const unsigned char* gds) {
  return get_signed24(gds + 31);
}

// Spherical harmonics: the pentagonal resolution J, K, M and the code table entries of
// the representation type and mode.
inline int gds_j(const unsigned char* gds) {
  return get_u16(gds + 6);
}
inline int gds_k(const unsigned char* gds) {
  return get_u16(gds + 8);
}
inline int gds_m(const unsigned char* gds) {
  return get_u16(gds + 10);
}
inline int gds_representation_type(const unsigned char* gds) {
  return gds[12];
}
inline int gds_representation_mode(const unsigned char* gds) {
  return gds[13];
}

// Space view: the sub-satellite point (millidegrees), the apparent diameter of the earth
// in grid lengths (dx, dy), the sub-satellite point in grid lengths (Xp, Yp), the grid's
// orientation (millidegrees), the camera's altitude in earth radii times 10^6 (Nr) and
// the origin of the sector image (Xo, Yo); all unsigned but the point.
inline constexpr int gds_space_view_last_octet = 38;
inline int gds_space_view_dx(const unsigned char* gds) {
  return get_u24(gds + 17);
}
inline int gds_space_view_dy(const unsigned char* gds) {
  return get_u24(gds + 20);
}
inline int gds_space_view_xp(const unsigned char* gds) {
  return get_u16(gds + 23);
}
inline int gds_space_view_yp(const unsigned char* gds) {
  return get_u16(gds + 25);
}
inline int gds_space_view_orientation(const unsigned char* gds) {
  return get_u24(gds + 28);
}
inline int gds_space_view_nr(const unsigned char* gds) {
  return get_u24(gds + 31);
}
inline int gds_space_view_xo(const unsigned char* gds) {
  return get_u16(gds + 34);
}
inline int gds_space_view_yo(const unsigned char* gds) {
  return get_u16(gds + 36);
}

// Rotated and stretched grids: a pole block of 10 octets, the pole's latitude and
// longitude (millidegrees) and an IBM single (the rotation angle in degrees, or the
// stretching factor). The rotation is at octets 33-42; the stretching follows it at
// 43-52 on a grid that is both, else it takes octets 33-42.
inline constexpr int gds_pole_block_octets = 10;
inline bool gds_rotated(int type) {
  return type == grid_rotated_latlon || type == grid_rotated_gaussian ||
         type == grid_stretched_rotated_latlon || type == grid_stretched_rotated_gaussian;
}
inline bool gds_stretched(int type) {
  return type == grid_stretched_latlon || type == grid_stretched_gaussian ||
         type == grid_stretched_rotated_latlon || type == grid_stretched_rotated_gaussian;
}
inline constexpr int gds_rotation_octet = 33;
inline int gds_stretching_octet(int type) {
  return gds_rotated(type) ? gds_rotation_octet + gds_pole_block_octets : gds_rotation_octet;
}
// `octet` is the block's first octet: 33 or gds_stretching_octet(type).
inline int gds_pole_latitude(const unsigned char* gds, int octet) {
  return get_signed24(gds + octet - 1);
}
inline int gds_pole_longitude(const unsigned char* gds, int octet) {
  return get_signed24(gds + octet + 2);
}
// The IBM single of the block, for ibm2flt.
inline const unsigned char* gds_pole_number(const unsigned char* gds, int octet) {
  return gds + octet + 5;
}

}  // namespace dovix
