#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "decode/grid/gaussian_latitudes.h"
#include "decode/grid/reduced_gaussian.h"
#include "geometry/geometry_builders.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

// Quasi-regular grids: GDS octets 7-8 are 65535 and the PL list gives the points of each
// of the nj rows, stored row after row. Reads octets 7-28 and the PL list, once it is
// known to end inside the GDS.

namespace dovix {

namespace {

struct PlRows {
  std::vector<std::int64_t> points;
  std::int64_t sum = 0;
  std::int64_t longest = 0;
};

bool read_pl(const unsigned char* gds, std::int64_t gds_length, PlRows& rows,
             GeometryOutcome& out) {
  if (gds_ny(gds) == gds_varies) {
    out = no_coordinates("a quasi-regular grid of varying columns");
    return false;
  }
  if (gds_ny(gds) == 0) {
    out = bad_grid("ny is 0");
    return false;
  }
  const PlList pl = gds_pl_list(gds, gds_length);
  if (!pl.fits) {
    out = bad_grid("the PL list runs past the GDS");
    return false;
  }
  rows.points.resize(static_cast<std::size_t>(pl.rows));
  for (std::int64_t k = 0; k < pl.rows; ++k) {
    const std::int64_t p = pl_row(gds, pl, k);
    rows.points[static_cast<std::size_t>(k)] = p;
    rows.sum += p;
    rows.longest = std::max(rows.longest, p);
  }
  if (rows.longest == 0) {
    out = bad_grid("the PL list holds no points");
    return false;
  }
  return true;
}

bool count_fault(std::int64_t points, std::int64_t values, GeometryOutcome& out) {
  if (points == values) return false;
  out = bad_grid("the rows hold " + std::to_string(points) + " points for " +
                 std::to_string(values) + " values");
  return true;
}

}  // namespace

GeometryOutcome quasi_regular_latlon(const unsigned char* gds, std::int64_t gds_length,
                                     std::int64_t values) {
  GeometryOutcome out;
  PlRows pl;
  if (!read_pl(gds, gds_length, pl, out)) return out;
  if (count_fault(pl.sum, values, out)) return out;
  const int la1 = gds_first_latitude(gds);
  const int la2 = gds_last_latitude(gds);
  if (std::abs(la1) > 90000 || std::abs(la2) > 90000) return bad_grid("La1 or La2 is beyond 90");
  const std::int64_t nj = gds_ny(gds);
  const unsigned dj = static_cast<unsigned>(get_u16(gds + 25));
  double lat_step = nj > 1 ? std::abs(la1 - la2) / 1000.0 / static_cast<double>(nj - 1) : 0.0;
  if ((gds[16] & gds_increments_given) != 0 && dj != 0xFFFF) {
    if (dj == 0 && nj > 1) return bad_grid("Dj is 0");
    lat_step = dj / 1000.0;
  }
  // The rows run from La1 towards La2, whatever the scanning mode says (as ecCodes).
  if (la2 < la1) lat_step = -lat_step;
  const int lo1 = gds_first_longitude(gds);
  const int lo2 = gds_last_longitude(gds);
  const double span = (lo2 - lo1) / 1000.0;
  const bool global = 360.0 - std::fabs(span) < 2 * 360.0 / static_cast<double>(pl.longest);
  const double width = lo2 < lo1 ? span + 360.0 : span;

  GridGeometry& g = out.geometry;
  g.layout = GeometryLayout::rows;
  g.points = pl.sum;
  g.nj = nj;
  double latitude = la1 / 1000.0;
  std::int64_t start = 0;
  std::int64_t row_index = 0;
  for (const std::int64_t p : pl.points) {
    if (past_the_pole(latitude, row_index++)) return bad_grid(rows_past_the_pole);
    GeometryRow row;
    row.start = start;
    row.count = p;
    row.latitude = latitude;
    row.first = lo1 / 1000.0;
    row.additive = true;
    if (global) {
      row.step = 360.0 / static_cast<double>(p);
    } else {
      row.step = p > 1 ? width / static_cast<double>(p - 1) : 0.0;
    }
    g.rows.push_back(row);
    start += p;
    latitude += lat_step;
  }
  return out;
}

GeometryOutcome quasi_regular_gaussian(const unsigned char* gds, std::int64_t gds_length,
                                       std::int64_t values) {
  GeometryOutcome out;
  PlRows pl;
  if (!read_pl(gds, gds_length, pl, out)) return out;
  const int n = gds_latitude_circles(gds);
  const std::int64_t circles = 2 * static_cast<std::int64_t>(n);
  const std::int64_t nj = gds_ny(gds);
  const int la1 = gds_first_latitude(gds);
  const int lo1 = gds_first_longitude(gds);
  const int lo2 = gds_last_longitude(gds);
  const bool j_positive = (gds_scanning_mode(gds) & scan_j_positive) != 0;

  // Whole circles (the point count's test) on every latitude from pole to pole: the rows
  // are G[0] on; else they run from La1, whole circles or the points from Lo1 to Lo2.
  const bool whole_rows = reduced_gaussian_whole_rows(gds, gds_pl_list(gds, gds_length), values);
  const bool global = whole_rows && reduced_gaussian_pole_to_pole(gds) && nj == circles;

  GridGeometry& g = out.geometry;
  g.layout = GeometryLayout::rows;
  g.nj = nj;
  std::vector<double> latitudes(static_cast<std::size_t>(nj));
  if (global) {
    gaussian_latitude_run(n, j_positive ? nj - 1 : 0, nj, j_positive, latitudes.data());
    std::int64_t start = 0;
    for (std::int64_t j = 0; j < nj; ++j) {
      GeometryRow row;
      row.start = start;
      row.count = pl.points[static_cast<std::size_t>(j)];
      row.latitude = latitudes[static_cast<std::size_t>(j)];
      row.step = row.count > 0 ? 360.0 / static_cast<double>(row.count) : 0.0;
      g.rows.push_back(row);
      start += row.count;
    }
    g.points = start;
    return out;
  }

  // A sub-area: each row holds its whole circle, or the points of it that lie from W to E.
  if (std::abs(la1) > 90000) return bad_grid("La1 is beyond 90 degrees");
  const std::int64_t k0 = gaussian_index(n, la1 / 1000.0);
  if (k0 < 0) return bad_grid("La1 is no Gaussian latitude of N " + std::to_string(n));
  const std::int64_t last = j_positive ? k0 - (nj - 1) : k0 + (nj - 1);
  if (last < 0 || last >= circles) return bad_grid(rows_past_the_pole);
  gaussian_latitude_run(n, k0, nj, j_positive, latitudes.data());
  std::int64_t start = 0;
  for (std::int64_t j = 0; j < nj; ++j) {
    const std::int64_t p = pl.points[static_cast<std::size_t>(j)];
    const SubareaRow span = whole_rows ? SubareaRow{0, p} : subarea_row(p, lo1, lo2);
    GeometryRow row;
    row.start = start;
    row.count = span.count;
    row.latitude = latitudes[static_cast<std::size_t>(j)];
    if (p > 0) {
      // ecCodes forms the first longitude as the double of the exact a * 360 / p.
      row.first = static_cast<double>(span.first * 360) / static_cast<double>(p);
      row.step = 360.0 / static_cast<double>(p);
    }
    g.rows.push_back(row);
    start += row.count;
  }
  g.points = start;
  if (count_fault(start, values, out)) return out;
  return out;
}

}  // namespace dovix
