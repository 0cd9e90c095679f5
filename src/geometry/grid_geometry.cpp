/*
 * Turns a GDS into a compact grid description and expands that description into coordinates on
 * demand. grid_geometry refuses the types it cannot place, checks that the GDS is long enough for
 * the type, and only then hands it to the builder of its family. point_coordinates later walks any
 * run of stored points: separable and projected layouts through a column and row counter,
 * quasi-regular ones through their row table, with rotated frames turned back to geographic at the
 * end. grid_point_octets collects the octets that identify a geometry, using the same length table
 * as the check.
 */
#include "geometry/grid_geometry.h"

#include <algorithm>

#include "decode/numbers/ibm2flt.h"
#include "geometry/geometry_builders.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

// The grid types with coordinates: 0 and 10 (latitude/longitude, plain and rotated, also
// quasi-regular), 4 and 14 (Gaussian, plain and rotated, also quasi-regular), 5 (polar
// stereographic), 3 (Lambert conformal), 1 (Mercator) and 90 (space view).

namespace dovix {

namespace {

constexpr std::int64_t fixed_octets = 32;
constexpr std::int64_t rotated_octets = 42;

// The octets of the GDS each family reads, from octet 1.
std::int64_t octets_needed(int type) {
  // Both the length check in grid_geometry and the key in grid_point_octets rest on this table, so
  // a builder that reads a further octet needs its entry raised here first.
  switch (type) {
    case grid_rotated_latlon:
    case grid_rotated_gaussian:
      return rotated_octets;
    case grid_lambert:
      return gds_lambert_last_octet;
    case grid_mercator:
      return gds_mercator_last_octet;
    case grid_space_view:
      return gds_space_view_last_octet;
    default:
      return fixed_octets;
  }
}

bool spherical_harmonics(int type) {
  return type == 50 || type == 60 || type == 70 || type == 80;
}

GeometryOutcome rotated_geometry(const unsigned char* gds, std::int64_t gds_length,
                                 std::int64_t values) {
  // The angle of rotation (an IBM single; -0 is 0) would turn the grid about the pole.
  if (ibm2flt(gds_pole_number(gds, gds_rotation_octet)) != 0.0) {
    return no_coordinates("a rotated grid with an angle of rotation");
  }
  const int pole_latitude = gds_pole_latitude(gds, gds_rotation_octet);
  if (pole_latitude < -90000 || pole_latitude > 90000) {
    return bad_grid("the latitude of the pole of rotation is beyond 90 degrees");
  }
  // The builder works in the rotated frame as if the grid were plain. The rotation is attached
  // afterwards, even when the builder reports a fault, so `fault` has to be looked at before the
  // geometry is used.
  GeometryOutcome out = gds_grid_type(gds) == grid_rotated_latlon
                            ? latlon_geometry(gds, gds_length, values)
                            : gaussian_geometry(gds, gds_length, values);
  out.geometry.rotated = true;
  // The GDS gives millidegrees: -32500 becomes -32.5.
  out.geometry.rotation.pole_latitude = pole_latitude / 1000.0;
  out.geometry.rotation.pole_longitude = gds_pole_longitude(gds, gds_rotation_octet) / 1000.0;
  return out;
}

// Stored point n at column i, row j of the scan.
struct ScanWalk {
  std::int64_t i = 0;
  std::int64_t j = 0;
  // Divides once to find the start, after which next() only counts and carries. With ni = 4, row
  // by row, n = 6 gives i = 2, j = 1. The divisor, ni or nj, must not be 0.
  ScanWalk(const GridGeometry& g, std::int64_t n) {
    if (g.column_major) {
      i = n / g.nj;
      j = n % g.nj;
    } else {
      i = n % g.ni;
      j = n / g.ni;
    }
  }
  void next(const GridGeometry& g) {
    if (g.column_major) {
      if (++j == g.nj) {
        j = 0;
        ++i;
      }
    } else if (++i == g.ni) {
      i = 0;
      ++j;
    }
  }
};

void row_coordinates(const GridGeometry& g, std::int64_t first, std::int64_t count, double* lat,
                     double* lon) {
  // Finds the first row starting after `first`, then steps back to the one holding it: with starts
  // 0, 20 and 44, point 25 finds 44, goes back to 20 and gives k = 5. This needs rows in order of
  // `start`, the first at 0.
  auto row = std::upper_bound(g.rows.begin(), g.rows.end(), first,
                              [](std::int64_t n, const GeometryRow& r) { return n < r.start; });
  --row;
  std::int64_t k = first - row->start;
  // A row formed by repeated addition is walked from its first point.
  double at = row->first;
  if (row->additive) {
    // Multiplying instead could differ in the last bits, and a point's longitude would then depend
    // on where the requested piece begins.
    for (std::int64_t s = 0; s < k; ++s) at += row->step;
  }
  for (std::int64_t out = 0; out < count; ++out) {
    // A loop rather than a single test, so rows without points are passed over. It moves on only
    // when another point is wanted, so a run ending at the grid's last point never steps past the
    // last row.
    while (k >= row->count) {
      ++row;
      k = 0;
      at = row->first;
    }
    lat[out] = row->latitude;
    if (row->additive) {
      lon[out] = at;
      at += row->step;
    } else {
      lon[out] = row->first + static_cast<double>(k) * row->step;
    }
    ++k;
  }
}

}  // namespace

GeometryOutcome grid_geometry(const unsigned char* gds, std::int64_t gds_length,
                              std::int64_t values) {
  if (gds == nullptr) return no_coordinates("a record without a GDS");
  // The grid type is octet 6, so a shorter GDS cannot even be classified.
  if (gds_length < 6) return bad_grid("the GDS is shorter than its grid type's octet");
  const int type = gds_grid_type(gds);
  if (spherical_harmonics(type)) return no_coordinates("spherical harmonics");
  if (gds_stretched(type)) return no_coordinates("a stretched grid");
  if (type == 13) return no_coordinates("an oblique Lambert conformal grid");
  const bool known = type == grid_latlon || type == grid_gaussian || type == grid_rotated_latlon ||
                     type == grid_rotated_gaussian || type == grid_polar_stereographic ||
                     type == grid_lambert || type == grid_mercator || type == grid_space_view;
  if (!known) return no_coordinates("grid type " + std::to_string(type));
  // Must come before the dispatch: projected_geometry is not given the length and relies on this
  // check alone.
  if (gds_length < octets_needed(type)) {
    return bad_grid("the GDS holds " + std::to_string(gds_length) + " octets, its grid type " +
                    std::to_string(octets_needed(type)));
  }
  switch (type) {
    case grid_latlon:
      return latlon_geometry(gds, gds_length, values);
    case grid_gaussian:
      return gaussian_geometry(gds, gds_length, values);
    case grid_rotated_latlon:
    case grid_rotated_gaussian:
      return rotated_geometry(gds, gds_length, values);
    // Only polar stereographic, Lambert, Mercator and space view get here, since `known` has
    // turned away the other types.
    default:
      return projected_geometry(gds, values);
  }
}

std::string grid_point_octets(const unsigned char* gds, std::int64_t gds_length) {
  if (gds == nullptr) return {};
  // Offsets count from 0 and `to` is exclusive, so octets(5, 32) is octet 6 to octet 32, 27 bytes.
  // A range reaching past the GDS is cut short, and one starting past it is empty.
  const auto octets = [&](std::int64_t from, std::int64_t to) {
    to = std::min(to, gds_length);
    return from < to ? std::string(reinterpret_cast<const char*>(gds + from),
                                   static_cast<std::size_t>(to - from))
                     : std::string();
  };
  if (gds_length < 6) return octets(0, gds_length);
  std::string key = octets(5, octets_needed(gds_grid_type(gds)));
  if (gds_nx(gds) == gds_varies || gds_ny(gds) == gds_varies) {
    const PlList pl = gds_pl_list(gds, gds_length);
    // A PL entry takes two octets per row. Without the list, two grids differing only in their row
    // lengths would share a key.
    key += octets(pl.offset, pl.offset + 2 * pl.rows);
  }
  return key;
}

void point_coordinates(const GridGeometry& g, std::int64_t first, std::int64_t count, double* lat,
                       double* lon) {
  // Also keeps ScanWalk from dividing by the zero ni or nj of an empty geometry.
  if (count <= 0) return;
  switch (g.layout) {
    case GeometryLayout::separable: {
      ScanWalk at(g, first);
      for (std::int64_t k = 0; k < count; ++k, at.next(g)) {
        lat[k] = g.row_latitudes[static_cast<std::size_t>(at.j)];
        lon[k] = g.column_longitudes[static_cast<std::size_t>(at.i)];
      }
      break;
    }
    case GeometryLayout::rows:
      row_coordinates(g, first, count, lat, lon);
      break;
    case GeometryLayout::projected: {
      ScanWalk at(g, first);
      for (std::int64_t k = 0; k < count; ++k, at.next(g)) {
        unproject(g.projection, g.x1 + static_cast<double>(at.i) * g.dx,
                  g.y1 + static_cast<double>(at.j) * g.dy, lat[k], lon[k]);
      }
      // Leaves at once because the rotation below applies to the other two layouts only.
      return;
    }
  }
  if (g.rotated) {
    // Input and output can be the same elements because unrotate takes its inputs by value.
    for (std::int64_t k = 0; k < count; ++k) unrotate(g.rotation, lat[k], lon[k], lat[k], lon[k]);
  }
}

}  // namespace dovix
