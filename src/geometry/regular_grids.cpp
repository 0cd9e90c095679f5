/*
 * Builds regular grids as two separate lists, one longitude per column and one latitude per row,
 * in scanning order. latlon_geometry and gaussian_geometry are the entries; both pass a grid of
 * varying row length to the quasi-regular builders, and otherwise check the size before
 * place_columns fills the columns. They differ in the rows: even steps for one, a run of Gaussian
 * latitudes for the other. The two refusal makers also serve the other grid builders.
 */
#include <cmath>
#include <cstdlib>

#include "decode/grid/gaussian_latitudes.h"
#include "geometry/geometry_builders.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

// Regular latitude/longitude (type 0) and Gaussian (type 4) grids, whose points are the
// crossings of ni meridians and nj parallels. Both read GDS octets 7-28 only.

namespace dovix {

namespace {

constexpr int max_latitude = 90000;

// Common checks of a regular grid: its size, and the first point on the globe.
bool regular_size_fault(const unsigned char* gds, std::int64_t values, GeometryOutcome& out) {
  // Returns true when `out` has been replaced by a refusal. Zero sizes need their own test: 0 x 5
  // points would match 0 values, yet the code that follows writes a first and a last element.
  const std::int64_t ni = gds_nx(gds);
  const std::int64_t nj = gds_ny(gds);
  if (ni == 0 || nj == 0) {
    out = bad_grid("nx or ny is 0");
  } else if (ni * nj != values) {
    out = bad_grid(std::to_string(ni) + " x " + std::to_string(nj) + " points for " +
                   std::to_string(values) + " values");
  } else if (std::abs(gds_first_latitude(gds)) > max_latitude) {
    out = bad_grid("La1 is beyond 90 degrees");
  } else {
    return false;
  }
  return true;
}

// Call only after regular_size_fault has passed, as regular_columns needs at least one column.
void place_columns(const unsigned char* gds, GridGeometry& g) {
  const int scan = gds_scanning_mode(gds);
  g.layout = GeometryLayout::separable;
  g.ni = gds_nx(gds);
  g.nj = gds_ny(gds);
  g.points = g.ni * g.nj;
  g.column_major = (scan & scan_j_consecutive) != 0;
  g.column_longitudes = regular_columns(g.ni, gds_first_longitude(gds), gds_last_longitude(gds),
                                        (scan & scan_i_negative) != 0);
}

}  // namespace

// For a GDS whose values contradict each other or lie out of range. The geometry is left at its
// defaults, so callers must look at the fault first.
GeometryOutcome bad_grid(std::string what) {
  GeometryOutcome out;
  out.fault = GeometryFault::bad_grid;
  out.what = std::move(what);
  return out;
}

// For a grid that may be well formed but whose coordinates are not worked out here.
GeometryOutcome no_coordinates(std::string what) {
  GeometryOutcome out;
  out.fault = GeometryFault::no_coordinates;
  out.what = std::move(what);
  return out;
}

// Spreads ni longitudes evenly from lo1 to lo2 (thousandths of a degree) in scanning order. The
// step comes from the two ends; Di is not used.
std::vector<double> regular_columns(std::int64_t ni, int lo1, int lo2, bool i_negative) {
  std::vector<double> lon(static_cast<std::size_t>(ni));
  // A single column would make the step a division by 0; Lo2 is ignored.
  if (ni == 1) {
    lon[0] = lo1 / 1000.0;
    return lon;
  }
  // Lo1 = Lo2 is a full circle.
  std::int64_t span = i_negative ? lo1 - lo2 : lo2 - lo1;
  // Brings a run across Greenwich back to a positive width: 350000 to 10000 is -340000, then
  // 20000.
  if (span <= 0) span += 360000;
  double step = static_cast<double>(span) / 1000.0 / static_cast<double>(ni - 1);
  if (i_negative) step = -step;
  double start = lo1 / 1000.0;
  // Starts below 0 if the column before the last would pass 360. From 350 to 10 with 21 columns,
  // 350 + 19 = 369, so the list runs from -10 to 9 and then 10. Westward runs are not shifted.
  if (!i_negative && start + static_cast<double>(ni - 2) * step > 360.0) start -= 360.0;
  double at = start;
  for (std::int64_t c = 0; c + 1 < ni; ++c) {
    lon[static_cast<std::size_t>(c)] = at;
    at += step;
  }
  // The last column is Lo2 exactly, free of the rounding gathered by the additions. On a full
  // circle with Lo1 = Lo2 = 0 it is therefore 0, not 360.
  lon[static_cast<std::size_t>(ni - 1)] = lo2 / 1000.0;
  return lon;
}

GeometryOutcome latlon_geometry(const unsigned char* gds, std::int64_t gds_length,
                                std::int64_t values) {
  // Has to come before the size check, where the marker for varying rows would be taken as a real
  // nx.
  if (gds_nx(gds) == gds_varies) return quasi_regular_latlon(gds, gds_length, values);
  GeometryOutcome out;
  if (regular_size_fault(gds, values, out)) return out;
  const int la1 = gds_first_latitude(gds);
  const int la2 = gds_last_latitude(gds);
  const int scan = gds_scanning_mode(gds);
  const bool j_positive = (scan & scan_j_positive) != 0;
  if (std::abs(la2) > max_latitude) return bad_grid("La2 is beyond 90 degrees");
  GridGeometry& g = out.geometry;
  place_columns(gds, g);
  g.row_latitudes.resize(static_cast<std::size_t>(g.nj));
  g.row_latitudes[0] = la1 / 1000.0;
  // A single row sits at La1, and neither the direction test nor Dj matters.
  if (g.nj > 1) {
    if ((j_positive && la1 > la2) || (!j_positive && la1 < la2)) {
      return bad_grid("La1 and La2 run against the scanning mode");
    }
    const unsigned dj = static_cast<unsigned>(get_u16(gds + 25));
    // Without a usable Dj the step is derived from the ends: 90000 to -90000 over 181 rows gives 1
    // degree. All ones in Dj means it is missing, even with the increments flag set.
    double step = std::abs(la1 - la2) / 1000.0 / static_cast<double>(g.nj - 1);
    if ((gds[16] & gds_increments_given) != 0 && dj != 0xFFFF) {
      if (dj == 0) return bad_grid("Dj is 0");
      step = dj / 1000.0;
    }
    if (!j_positive) step = -step;
    double at = la1 / 1000.0;
    for (std::int64_t r = 0; r + 1 < g.nj; ++r) {
      // A given Dj is not checked against La2, so too many rows can overrun the globe: from 90 N
      // by 1 degree, the 182nd row would be at -91.
      if (past_the_pole(at, r)) return bad_grid(rows_past_the_pole);
      g.row_latitudes[static_cast<std::size_t>(r)] = at;
      at += step;
    }
    // La2 is taken as stored, whatever Dj would have led to.
    g.row_latitudes[static_cast<std::size_t>(g.nj - 1)] = la2 / 1000.0;
  }
  return out;
}

GeometryOutcome gaussian_geometry(const unsigned char* gds, std::int64_t gds_length,
                                  std::int64_t values) {
  const int n = gds_latitude_circles(gds);
  // Tested ahead of the branch, so the quasi-regular builder also gets an N above 0.
  if (n == 0) return bad_grid("the Gaussian N is 0");
  if (gds_nx(gds) == gds_varies) return quasi_regular_gaussian(gds, gds_length, values);
  GeometryOutcome out;
  if (regular_size_fault(gds, values, out)) return out;
  const std::int64_t k0 = gaussian_index(n, gds_first_latitude(gds) / 1000.0);
  if (k0 < 0) return bad_grid("La1 is no Gaussian latitude of N " + std::to_string(n));
  GridGeometry& g = out.geometry;
  place_columns(gds, g);
  const bool j_positive = (gds_scanning_mode(gds) & scan_j_positive) != 0;
  // Indices count the 2N circles from north to south, so a northward scan lowers them. With N =
  // 80, 160 southward rows fit from k0 = 0 (last = 159) but not from k0 = 1. La2 plays no part.
  const std::int64_t last = j_positive ? k0 - (g.nj - 1) : k0 + (g.nj - 1);
  if (last < 0 || last >= 2 * static_cast<std::int64_t>(n)) {
    return bad_grid(rows_past_the_pole);
  }
  g.row_latitudes.resize(static_cast<std::size_t>(g.nj));
  gaussian_latitude_run(n, k0, g.nj, j_positive, g.row_latitudes.data());
  return out;
}

}  // namespace dovix
