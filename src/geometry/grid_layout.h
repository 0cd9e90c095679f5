#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/earth.h"
#include "geometry/pole_rotation.h"
#include "geometry/projection.h"

// The description of a grid's points that grid_geometry (geometry/grid_geometry.h) builds
// from a GDS: rows, columns and parameters, never one coordinate per point.

namespace dovix {

enum class GeometryFault {
  none,
  no_coordinates,  // a grid that has no points, or whose geometry is not known: `what` names it
  bad_grid,        // GDS values that place no point: `what` says which
};

// The grid's points as rows: the separable grids (regular latitude/longitude and
// Gaussian, also rotated), the quasi-regular ones (rows of their own length), or points
// placed on a projection plane.
enum class GeometryLayout { separable, rows, projected };

// A quasi-regular row: `count` points from `start` (stored index), at `latitude`,
// longitude first + k*step (or by repeated addition of step when `additive`).
struct GeometryRow {
  std::int64_t start = 0;
  std::int64_t count = 0;
  double latitude = 0;
  double first = 0;
  double step = 0;
  bool additive = false;
};

struct GridGeometry {
  GeometryLayout layout = GeometryLayout::separable;
  std::int64_t points = 0;
  // separable: ni columns, nj rows; point n is column n % ni, row n / ni, or with
  // `column_major` (scan 0x20) row n % nj, column n / nj.
  std::int64_t ni = 0;
  std::int64_t nj = 0;
  bool column_major = false;
  std::vector<double> column_longitudes;  // ni, in the grid's frame
  std::vector<double> row_latitudes;      // nj, in the grid's frame
  // rows
  std::vector<GeometryRow> rows;
  // separable and rows: a rotated grid's frame is turned back to geographic per point.
  bool rotated = false;
  PoleRotation rotation{};
  // projected: point (i, j) of the scan is at x1 + i*dx, y1 + j*dy on the plane.
  Projection projection{};
  double x1 = 0;
  double y1 = 0;
  double dx = 0;
  double dy = 0;
};

struct GeometryOutcome {
  GridGeometry geometry;
  GeometryFault fault = GeometryFault::none;
  std::string what;  // the grid refused (no_coordinates) or the value at fault (bad_grid)
};

}  // namespace dovix
