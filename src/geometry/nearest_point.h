#pragma once

#include <cstdint>

#include "geometry/grid_layout.h"

namespace dovix {

// The stored index of the point nearest to (lat, lon) on the sphere (great-circle distance
// by the haversine form; ties go to the lowest index). Off-disk points take no part; -1
// when no point has coordinates.
std::int64_t nearest_point(const GridGeometry& geometry, double lat, double lon);

}  // namespace dovix
