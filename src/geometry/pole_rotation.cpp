/*
 * Converts points between geographic coordinates and the frame of a rotated grid, treating each
 * point as a unit vector. unrotate tilts the vector about the y axis and then adds the pole's
 * longitude; rotate undoes this in the opposite order.
 */
#include "geometry/pole_rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dovix {

namespace {

constexpr double radians = std::numbers::pi / 180.0;

// Into (-180, 180].
double half_turn(double lon) {
  // fmod leaves a value strictly between -360 and 360, so one correction is enough: 190 becomes
  // -170, and -180 becomes 180.
  lon = std::fmod(lon, 360.0);
  if (lon > 180.0) lon -= 360.0;
  if (lon <= -180.0) lon += 360.0;
  return lon;
}

}  // namespace

void unrotate(const PoleRotation& rotation, double lat, double lon, double& geo_lat,
              double& geo_lon) {
  // A pole at -90 gives theta 0, no tilt. With a pole at -30, theta is 60, and the frame's south
  // pole (lat -90) gives z = -cos 60 = -0.5, which is latitude -30 again.
  const double theta = (90.0 + rotation.pole_latitude) * radians;
  const double phi = lat * radians;
  const double lambda = lon * radians;
  const double x =
      std::cos(theta) * std::cos(phi) * std::cos(lambda) - std::sin(theta) * std::sin(phi);
  const double y = std::cos(phi) * std::sin(lambda);
  const double z =
      std::sin(theta) * std::cos(phi) * std::cos(lambda) + std::cos(theta) * std::sin(phi);
  // Rounding can push z just past 1 in size, where asin would return NaN.
  geo_lat = std::asin(std::clamp(z, -1.0, 1.0)) / radians;
  geo_lon = half_turn(rotation.pole_longitude + std::atan2(y, x) / radians);
}

void rotate(const PoleRotation& rotation, double lat, double lon, double& rot_lat,
            double& rot_lon) {
  const double theta = (90.0 + rotation.pole_latitude) * radians;
  const double phi = lat * radians;
  // The longitude shift comes off before the tilt, so rot_lon is the plain atan2 angle and needs
  // no wrapping.
  const double delta = (lon - rotation.pole_longitude) * radians;
  const double z =
      std::cos(theta) * std::sin(phi) - std::sin(theta) * std::cos(phi) * std::cos(delta);
  rot_lat = std::asin(std::clamp(z, -1.0, 1.0)) / radians;
  rot_lon = std::atan2(std::cos(phi) * std::sin(delta),
                       std::cos(theta) * std::cos(phi) * std::cos(delta) +
                           std::sin(theta) * std::sin(phi)) /
            radians;
}

}  // namespace dovix
