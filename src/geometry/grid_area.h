#pragma once

#include "geometry/grid_layout.h"

namespace dovix {

// Whether (lat, lon) lies in the area the grid's points span, by the grid's own geometry
// (in the frame of a rotated grid, on the plane of a projection), with half a step of
// margin around the outermost points: a place farther out has no nearest point worth the
// name. A grid that spans every longitude spans them all; rows within a step and a half of
// a pole reach it; a single row (or column) takes the step along it as its margin across. A space
// view (whose points are angles of a scan) is taken to span every place its disk shows.
bool place_in_grid_area(const GridGeometry& geometry, double lat, double lon);

}  // namespace dovix
