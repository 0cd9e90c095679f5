#pragma once

// The rotation of a rotated latitude/longitude or Gaussian grid: the grid's frame has its
// south pole at (pole_latitude, pole_longitude) geographic, degrees.

namespace dovix {

struct PoleRotation {
  double pole_latitude = -90;
  double pole_longitude = 0;
};

// Geographic coordinates of the rotated-frame point (lat, lon); longitude in (-180, 180].
void unrotate(const PoleRotation& rotation, double lat, double lon, double& geo_lat,
              double& geo_lon);

// The rotated-frame coordinates of the geographic point (lat, lon).
void rotate(const PoleRotation& rotation, double lat, double lon, double& rot_lat, double& rot_lon);

}  // namespace dovix
