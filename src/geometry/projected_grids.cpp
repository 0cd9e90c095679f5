/*
 * Turns a projected GDS into a projection, the plane position of the first stored point and signed
 * steps along both axes. projected_geometry is the entry: it checks the point count and La1, then
 * hands over to the builder of the grid type. The polar, Lambert and Mercator builders reject
 * parameters their formulas cannot take before place_from_first projects the first point. The
 * space view works out its own origin and steps, as scan angles, because project() has no forward
 * formula for it. Refusals come back as outcomes from bad_grid or no_coordinates.
 */
#include <cmath>
#include <cstdlib>

#include "geometry/geometry_builders.h"
#include "grib/fields/gds_fields.h"

// Grids regular on a projection plane: polar stereographic (type 5), Lambert conformal
// (3), Mercator (1) and space view (90). Each point is placed from the first one by whole
// grid lengths along the scan, then turned back into latitude and longitude.

namespace dovix {

namespace {

// In thousandths of a degree, as the GDS stores latitudes, so the pole tests compare exact
// integers before the division by 1000.
constexpr int pole = 90000;
// All three octets ones. It has to be tested before the lower bound on Nr, which it would pass as
// a camera at about 16.8 radii.
constexpr int space_view_missing_nr = 0xFFFFFF;

// Fills everything but the projection and the first point (x1, y1), which the caller sets. The
// steps arrive as magnitudes and take their sign here: x grows unless scan_i_negative is set,
// while y falls unless scan_j_positive is set.
void place_scan(const unsigned char* gds, GridGeometry& g, double x_step, double y_step) {
  const int scan = gds_scanning_mode(gds);
  g.layout = GeometryLayout::projected;
  g.ni = gds_nx(gds);
  g.nj = gds_ny(gds);
  g.points = g.ni * g.nj;
  g.column_major = (scan & scan_j_consecutive) != 0;
  g.dx = (scan & scan_i_negative) != 0 ? -x_step : x_step;
  g.dy = (scan & scan_j_positive) != 0 ? y_step : -y_step;
}

// Projects the first point and steps from it by Dx, Dy (octets `dx_octet`, `dy_octet`).
GeometryOutcome place_from_first(const unsigned char* gds, const Projection& projection,
                                 int dx_octet, int dy_octet) {
  // Octets are numbered from 1, hence the -1. A zero step would put all points of a row or column
  // on one spot, so it is refused below.
  const double dx = get_u24(gds + dx_octet - 1);
  const double dy = get_u24(gds + dy_octet - 1);
  if (dx == 0 || dy == 0) return bad_grid("Dx or Dy is 0");
  GeometryOutcome out;
  GridGeometry& g = out.geometry;
  g.projection = projection;
  project(projection, gds_first_latitude(gds) / 1000.0, gds_first_longitude(gds) / 1000.0, g.x1,
          g.y1);
  place_scan(gds, g, dx, dy);
  return out;
}

GeometryOutcome polar_stereographic_grid(const unsigned char* gds, const Earth& earth) {
  // project() and unproject() have only the spherical formula for this projection.
  if (earth.oblate) return no_coordinates("a polar stereographic grid on the oblate Earth");
  const bool south = gds_south_pole(gds);
  const int la1 = gds_first_latitude(gds);
  // That pole lies infinitely far out on the plane: for a northern grid La1 = -90 needs tan(90
  // degrees).
  if (la1 == (south ? pole : -pole)) return bad_grid("La1 is the pole opposite the projection's");
  return place_from_first(gds, polar_stereographic(earth, gds_orientation(gds) / 1000.0, south), 21,
                          24);
}

GeometryOutcome lambert_grid(const unsigned char* gds, const Earth& earth) {
  if ((gds[26] & 0x40) != 0) return no_coordinates("a bipolar Lambert conformal grid");
  const int latin1 = gds_latin1(gds);
  const int latin2 = gds_latin2(gds);
  // At a pole m(phi) vanishes and t(phi) is 0 or unbounded, so neither the cone constant nor F
  // could be formed.
  if (std::abs(latin1) >= pole || std::abs(latin2) >= pole) {
    return bad_grid("Latin1 or Latin2 is a pole");
  }
  // Opposite parallels, 0 and 0 among them, give a cone constant of 0, by which lambert_conformal
  // divides. For 30 and -30 on the sphere both m are equal and their log ratio is 0.
  if (latin1 == -latin2) return bad_grid("Latin1 = -Latin2");
  const Projection p =
      lambert_conformal(earth, gds_orientation(gds) / 1000.0, latin1 / 1000.0, latin2 / 1000.0);
  const int la1 = gds_first_latitude(gds);
  // The hemisphere comes from the sign of the cone constant, which follows the parallels; the GDS
  // south pole flag is not read here.
  if (la1 == (p.cone > 0 ? -pole : pole)) return bad_grid("La1 is the pole opposite the cone's");
  return place_from_first(gds, p, 21, 24);
}

GeometryOutcome mercator_grid(const unsigned char* gds, const Earth& earth) {
  const int latin = gds_mercator_latin(gds);
  // The scale is proportional to m(Latin), which is 0 at a pole, and unproject divides by it. La1
  // at a pole would have an infinite y.
  if (std::abs(latin) >= pole) return bad_grid("Latin is a pole");
  if (std::abs(gds_first_latitude(gds)) >= pole) return bad_grid("La1 is a pole");
  // Latitudes step by Dj, as the WMO table says (ecCodes 2.28 steps them by Di).
  return place_from_first(gds, mercator(earth, latin / 1000.0), 29, 32);
}

GeometryOutcome space_view_grid(const unsigned char* gds, const Earth& earth) {
  if (gds_first_latitude(gds) != 0) {
    return no_coordinates("a space view whose sub-satellite point is off the equator");
  }
  if (gds_space_view_orientation(gds) != 0) return no_coordinates("a rotated space view");
  const int nr = gds_space_view_nr(gds);
  if (nr == space_view_missing_nr) return no_coordinates("an orthographic space view");
  // Nr is in millionths of the Earth's radius, so 1000000 is the surface itself. Above it 1 /
  // distance stays below 1, as asin needs.
  if (nr <= 1000000) return bad_grid("the camera is not above the Earth");
  const double dx = gds_space_view_dx(gds);
  const double dy = gds_space_view_dy(gds);
  if (dx == 0 || dy == 0) return bad_grid("dx or dy is 0");
  const double distance = nr / 1e6;
  // The angle the Earth's disk fills as seen from the camera. Nr = 6610700 gives a distance of
  // 6.6107 and alpha of about 0.3037 radians; with dx = 3000 grid lengths across the disk, rx is
  // about 0.000101 radians.
  const double alpha = 2 * std::asin(1 / distance);
  const double rx = alpha / dx;
  const double ry = (earth.b / earth.a) * alpha / dy;
  const double xp = gds_space_view_xp(gds);
  const double yp = gds_space_view_yp(gds);
  const double xo = gds_space_view_xo(gds);
  const double yo = gds_space_view_yo(gds);
  const double nx = gds_nx(gds);
  const double ny = gds_ny(gds);
  const int scan = gds_scanning_mode(gds);

  GeometryOutcome out;
  GridGeometry& g = out.geometry;
  g.projection = space_view(earth, gds_first_longitude(gds) / 1000.0, distance);
  // Image column c and row l (rows counted down from the top) of stored point (i, j).
  g.x1 = ((scan & scan_i_negative) != 0 ? xo + nx - 1 - xp : xo - xp) * rx;
  // Rows count down but y points north, so the sign is reversed. With yo = 0, yp = 50 and ny =
  // 100, a scan from the top starts at row 0, y = 50 steps; one from the bottom starts at row 99,
  // y = -49 steps.
  g.y1 = ((scan & scan_j_positive) != 0 ? yp - yo - ny + 1 : yp - yo) * ry;
  place_scan(gds, g, rx, ry);
  return out;
}

}  // namespace

GeometryOutcome projected_geometry(const unsigned char* gds, std::int64_t values) {
  const std::int64_t nx = gds_nx(gds);
  const std::int64_t ny = gds_ny(gds);
  if (nx == 0 || ny == 0) return bad_grid("nx or ny is 0");
  // The 64-bit product cannot overflow, and the match is required before any grid is built.
  if (nx * ny != values) {
    return bad_grid(std::to_string(nx) + " x " + std::to_string(ny) + " points for " +
                    std::to_string(values) + " values");
  }
  if (std::abs(gds_first_latitude(gds)) > pole) return bad_grid("La1 is beyond 90 degrees");
  const Earth earth = earth_of_flags(gds[16]);
  switch (gds_grid_type(gds)) {
    case grid_polar_stereographic:
      return polar_stereographic_grid(gds, earth);
    case grid_lambert:
      return lambert_grid(gds, earth);
    case grid_mercator:
      return mercator_grid(gds, earth);
    // Any other type is read as a space view, so the caller must pass only the four projected
    // types.
    default:
      return space_view_grid(gds, earth);
  }
}

}  // namespace dovix
