#pragma once

#include <cstdint>
#include <string>

#include "geometry/grid_layout.h"

// Where each value of a record lies: the latitude and longitude of every grid point, in
// the stored order of the values (the n-th value belongs to point n).
//
// Use:
//   GeometryOutcome g = grid_geometry(gds, gds_length, values);
//   if (g.fault != GeometryFault::none) -> report g.what (no coordinates for this record)
//   point_coordinates(g.geometry, first, count, lat, lon);   // any piece, any thread
//
// Coordinates are geographic degrees. Longitudes come in the range ecCodes reports for the
// grid type: regular latitude/longitude and Gaussian Lo1 + k*step unchanged (may be
// negative or above 360); quasi-regular Gaussian [0, 360) global, from a*360/pl upwards in
// a sub-area; quasi-regular latitude/longitude Lo1 + k*step; rotated grids (-180, 180];
// projections [0, 360]. A space-view point off the Earth's disk has NaN for both (the only
// NaN a geometry gives); every other point has finite coordinates.
// A GridGeometry holds only rows, columns and parameters (never one coordinate per point),
// so it is small and can be kept for the next record with the same GDS.

namespace dovix {

// The geometry of the grid described by the GDS at `gds` (GDS octet 1) of `gds_length`
// octets, for a record of `values` values (points, missing ones included; the count the
// grid check gives). Reads no octet at or past gds + gds_length (a field the type needs
// beyond it is bad_grid), nothing else of the record; `gds` null is a record without a
// GDS (no_coordinates). Types with coordinates: 0 and 10 (latitude/longitude, plain and
// rotated, regular or quasi-regular), 4 and 14 (Gaussian, likewise), 5 (polar
// stereographic), 3 (Lambert conformal), 1 (Mercator), 90 (space view); quasi-regular
// Gaussian rows are counted as ecCodes counts them (decode/grid/reduced_gaussian.h).
// Refuses (no_coordinates) spherical harmonics, stretched grids, oblique Lambert, a
// non-zero angle of rotation, a bipolar Lambert, an oblate polar stereographic grid, a
// space view other than Lap = 0 with orientation 0 seen from a finite distance, and every
// other type. Bad values (bad_grid): nx or ny 0, |La1| or |La2| > 90, a Gaussian
// N of 0 or La1 not a Gaussian latitude, Dx or Dy 0, Latin1 = -Latin2 or a cone or
// cylinder that cuts at a pole or at the equator's opposite, a PL list past the GDS or
// whose rows hold other than `values` points, rows running past a pole.
GeometryOutcome grid_geometry(const unsigned char* gds, std::int64_t gds_length,
                              std::int64_t values);

// The GDS octets that place the points: octet 6 to the last octet the grid type reads
// (32, 42 rotated, ...), and the PL list of a quasi-regular grid as far as the GDS holds it;
// not the GDS length, NV and octet 5, nor the vertical coordinates (PV list), which place
// no point. Two GDSs with the same octets give the same geometry for the same `values`:
// the key of a grid shared between records.
std::string grid_point_octets(const unsigned char* gds, std::int64_t gds_length);

// The coordinates of points [first, first + count) into lat[0 .. count) and
// lon[0 .. count). Requires first + count <= geometry.points. Thread-safe (reads only).
// The point nearest to a place: geometry/nearest_point.h.
void point_coordinates(const GridGeometry& geometry, std::int64_t first, std::int64_t count,
                       double* lat, double* lon);

}  // namespace dovix
