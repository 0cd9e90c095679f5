#include "geometry/nearest_point.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "geometry/grid_geometry.h"

// The nearest point by the haversine form: h = sin^2(dlat/2) + cos lat0 cos lat
// sin^2(dlon/2) grows with the great-circle distance, so the smallest h wins. Distances do
// not change under a rotation of the sphere, so a rotated grid is searched in its own frame
// with the target rotated into it.

namespace dovix {

namespace {

constexpr double radians = std::numbers::pi / 180.0;
constexpr double infinite = std::numeric_limits<double>::infinity();

// cos of a latitude, exactly 0 at a pole: every point of a pole row is then as near as
// the others, and the lowest index wins rather than a rounding of cos 90.
double cos_latitude(double degrees) {
  return std::fabs(degrees) == 90.0 ? 0.0 : std::cos(degrees * radians);
}

double half_sine_squared(double degrees) {
  const double s = std::sin(degrees * radians / 2);
  return s * s;
}

struct Best {
  double h = infinite;
  std::int64_t index = -1;
  void offer(double candidate, std::int64_t n) {
    if (candidate < h || (candidate == h && n < index)) {
      h = candidate;
      index = n;
    }
  }
};

// Row terms: h = a + b c for a point of the row whose longitude term is c. c >= 0, so no
// point of a row is nearer than its a: rows are visited by growing a until a exceeds the
// best h.
struct RowTerm {
  double a;
  double b;
  std::int64_t row;
};

std::vector<RowTerm> row_terms(const std::vector<double>& latitudes, double lat0) {
  std::vector<RowTerm> terms;
  terms.reserve(latitudes.size());
  const double cos0 = cos_latitude(lat0);
  for (std::size_t r = 0; r < latitudes.size(); ++r) {
    terms.push_back({half_sine_squared(latitudes[r] - lat0), cos0 * cos_latitude(latitudes[r]),
                     static_cast<std::int64_t>(r)});
  }
  std::stable_sort(terms.begin(), terms.end(),
                   [](const RowTerm& x, const RowTerm& y) { return x.a < y.a; });
  return terms;
}

std::int64_t nearest_separable(const GridGeometry& g, double lat0, double lon0) {
  std::vector<double> c(g.column_longitudes.size());
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = half_sine_squared(g.column_longitudes[i] - lon0);
  Best best;
  for (const RowTerm& t : row_terms(g.row_latitudes, lat0)) {
    if (t.a > best.h) break;
    for (std::int64_t i = 0; i < g.ni; ++i) {
      const std::int64_t n = g.column_major ? i * g.nj + t.row : t.row * g.ni + i;
      best.offer(t.a + t.b * c[static_cast<std::size_t>(i)], n);
    }
  }
  return best.index;
}

std::int64_t nearest_in_rows(const GridGeometry& g, double lat0, double lon0) {
  std::vector<double> latitudes(g.rows.size());
  for (std::size_t r = 0; r < g.rows.size(); ++r) latitudes[r] = g.rows[r].latitude;
  Best best;
  for (const RowTerm& t : row_terms(latitudes, lat0)) {
    if (t.a > best.h) break;
    const GeometryRow& row = g.rows[static_cast<std::size_t>(t.row)];
    double at = row.first;
    for (std::int64_t k = 0; k < row.count; ++k) {
      const double longitude = row.additive ? at : row.first + static_cast<double>(k) * row.step;
      at += row.step;
      best.offer(t.a + t.b * half_sine_squared(longitude - lon0), row.start + k);
    }
  }
  return best.index;
}

std::int64_t nearest_anywhere(const GridGeometry& g, double lat0, double lon0) {
  constexpr std::int64_t piece = 4096;
  std::vector<double> lat(piece);
  std::vector<double> lon(piece);
  const double cos0 = cos_latitude(lat0);
  Best best;
  for (std::int64_t first = 0; first < g.points; first += piece) {
    const std::int64_t count = std::min(piece, g.points - first);
    point_coordinates(g, first, count, lat.data(), lon.data());
    for (std::int64_t k = 0; k < count; ++k) {
      const double phi = lat[static_cast<std::size_t>(k)];
      if (std::isnan(phi)) continue;  // off the disk of a space view
      best.offer(
          half_sine_squared(phi - lat0) +
              cos0 * cos_latitude(phi) * half_sine_squared(lon[static_cast<std::size_t>(k)] - lon0),
          first + k);
    }
  }
  return best.index;
}

}  // namespace

std::int64_t nearest_point(const GridGeometry& g, double lat, double lon) {
  if (g.rotated) rotate(g.rotation, lat, lon, lat, lon);
  switch (g.layout) {
    case GeometryLayout::separable:
      return nearest_separable(g, lat, lon);
    case GeometryLayout::rows:
      return nearest_in_rows(g, lat, lon);
    case GeometryLayout::projected:
      break;
  }
  return nearest_anywhere(g, lat, lon);
}

}  // namespace dovix
