/*
 * Tells whether a geographic place falls on the area a grid covers, working in the grid's own
 * terms. The place is first turned into the frame of a rotated grid, then the layout picks the
 * test: a latitude range and a longitude range for separable grids, the same with the longitudes
 * of one chosen row for quasi-regular ones, and fractional scan indexes on the plane for projected
 * ones. Nothing is kept between calls.
 */
#include "geometry/grid_area.h"

#include <algorithm>
#include <cmath>

#include "geometry/pole_rotation.h"
#include "geometry/projection.h"

namespace dovix {

namespace {

// Latitudes from the first row to the last, `step` apart (the largest of its steps).
bool within_rows(double first, double last, double step, double lat) {
  double low = std::min(first, last) - step / 2;
  double high = std::max(first, last) + step / 2;
  // `high` already holds half a step, so a whole one more makes the reach a step and a half: with
  // a last row at 88.5 and a step of 1, high is 89, 89 + 1 meets 90, and the polar cap counts as
  // inside.
  if (high + step >= 90.0) high = 90.0;
  if (low - step <= -90.0) low = -90.0;
  return lat >= low - 1e-9 && lat <= high + 1e-9;
}

// Longitudes of `count` columns from `first` by `step` (negative westwards).
bool within_columns(double first, double step, std::int64_t count, double lon) {
  const double width = std::fabs(step);
  if (count <= 1 || width * static_cast<double>(count) >= 360.0 - 1e-9) return true;
  // Degrees from the first column in the direction of the scan, in [0, 360).
  double along = std::fmod(step >= 0 ? lon - first : first - lon, 360.0);
  // fmod keeps the sign of its first argument. For 21 columns from 350 by 1 and lon 5, 5 - 350 =
  // -345 becomes 15, within the span of 20.
  if (along < 0) along += 360.0;
  const double span = width * static_cast<double>(count - 1);
  // The second test catches the half step before the first column, which wraps to just under 360:
  // lon 349.7 against a first column of 350 and a step of 1 gives 359.7, past 359.5.
  return along <= span + width / 2 + 1e-9 || along >= 360.0 - width / 2 - 1e-9;
}

// Gaussian rows are not evenly spaced, so the widest gap sets the margin; fewer than two values
// give 0.
double largest_step(const std::vector<double>& values) {
  double step = 0;
  for (std::size_t k = 1; k < values.size(); ++k) {
    step = std::max(step, std::fabs(values[k] - values[k - 1]));
  }
  return step;
}

}  // namespace

bool place_in_grid_area(const GridGeometry& g, double lat, double lon) {
  if (g.rotated) rotate(g.rotation, lat, lon, lat, lon);
  switch (g.layout) {
    case GeometryLayout::separable: {
      if (g.row_latitudes.empty() || g.column_longitudes.empty()) return true;
      double column_step =
          g.column_longitudes.size() > 1 ? g.column_longitudes[1] - g.column_longitudes[0] : 0.0;
      // A single row (or column) takes the step along it as its margin across.
      double row_step = largest_step(g.row_latitudes);
      if (g.row_latitudes.size() == 1) row_step = std::fabs(column_step);
      if (g.column_longitudes.size() == 1) column_step = row_step;
      if (!within_rows(g.row_latitudes.front(), g.row_latitudes.back(), row_step, lat)) {
        return false;
      }
      // At a pole every longitude is the same place, so the latitude test alone decides.
      return std::fabs(lat) == 90.0 ||
             within_columns(g.column_longitudes.front(), column_step,
                            static_cast<std::int64_t>(g.column_longitudes.size()), lon);
    }
    case GeometryLayout::rows: {
      if (g.rows.empty()) return true;
      double row_step = 0;
      for (std::size_t r = 1; r < g.rows.size(); ++r) {
        row_step = std::max(row_step, std::fabs(g.rows[r].latitude - g.rows[r - 1].latitude));
      }
      if (g.rows.size() == 1) row_step = std::fabs(g.rows.front().step);
      if (!within_rows(g.rows.front().latitude, g.rows.back().latitude, row_step, lat)) {
        return false;
      }
      if (std::fabs(lat) == 90.0) return true;
      // The row nearest in latitude says how far its points reach.
      const GeometryRow* nearest = &g.rows.front();
      for (const GeometryRow& row : g.rows) {
        if (std::fabs(row.latitude - lat) < std::fabs(nearest->latitude - lat)) nearest = &row;
      }
      return within_columns(nearest->first, nearest->step, nearest->count, lon);
    }
    case GeometryLayout::projected: {
      if (g.projection.kind == ProjectionKind::space_view) return true;
      double x = 0;
      double y = 0;
      project(g.projection, lat, lon, x, y);
      if (!std::isfinite(x) || !std::isfinite(y) || g.dx == 0 || g.dy == 0) return false;
      // Dividing by the signed spacing gives a scan index whichever way the axis runs; with ni =
      // 10 the accepted range is -0.5 to 9.5.
      const double i = (x - g.x1) / g.dx;
      const double j = (y - g.y1) / g.dy;
      return i >= -0.5 && i <= static_cast<double>(g.ni) - 0.5 && j >= -0.5 &&
             j <= static_cast<double>(g.nj) - 0.5;
    }
  }
  return true;
}

}  // namespace dovix
