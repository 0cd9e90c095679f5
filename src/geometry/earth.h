#pragma once

#include <cmath>

// The Earth a GRIB edition 1 grid is drawn on: the sphere of radius 6367.47 km, or, when
// GDS octet 17 has 0x40, the IAU 1965 oblate spheroid (a = 6378.160 km, b = 6356.775 km;
// the table's f = 1/297 does not fit these axes, so the axes are used).

namespace dovix {

inline constexpr double earth_radius = 6367470.0;
inline constexpr double oblate_major_axis = 6378160.0;
inline constexpr double oblate_minor_axis = 6356775.0;
inline constexpr unsigned char gds_oblate_flag = 0x40;

struct Earth {
  bool oblate = false;
  double a = earth_radius;  // equatorial radius, metres
  double b = earth_radius;  // polar radius
  double e = 0;             // eccentricity
};

inline Earth earth_of_flags(int resolution_flags) {
  Earth earth;
  if ((resolution_flags & gds_oblate_flag) != 0) {
    earth.oblate = true;
    earth.a = oblate_major_axis;
    earth.b = oblate_minor_axis;
    const double ratio = earth.b / earth.a;
    earth.e = std::sqrt(1.0 - ratio * ratio);
  }
  return earth;
}

}  // namespace dovix
