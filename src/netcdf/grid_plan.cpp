#include "netcdf/grid_plan.h"

#include "geometry/grid_geometry.h"
#include "grib/fields/gds_fields.h"

namespace dovix {

namespace {

const std::string space_view_text = "a space view";
constexpr int scan_i_negative = 0x80;  // GDS octet 28: the points of a row run westwards

const char* grid_type_name(int type, bool quasi_regular) {
  switch (type) {
    case grid_latlon:
      return quasi_regular ? "reduced_ll" : "regular_ll";
    case grid_gaussian:
      return quasi_regular ? "reduced_gg" : "regular_gg";
    case grid_rotated_latlon:
      return "rotated_ll";
    case grid_rotated_gaussian:
      return quasi_regular ? "reduced_rotated_gg" : "rotated_gg";
    case grid_polar_stereographic:
      return "polar_stereographic";
    case grid_lambert:
      return "lambert";
    case grid_mercator:
      return "mercator";
    default:
      return "unknown";
  }
}

// Every point's coordinates in row order: stored order, or its transpose for a grid
// stored column by column.
void coordinates_in_rows(const GridGeometry& g, GridPlan& plan) {
  std::vector<double> lat(static_cast<std::size_t>(g.points));
  std::vector<double> lon(lat.size());
  point_coordinates(g, 0, g.points, lat.data(), lon.data());
  if (g.column_major) {
    plan.latitudes.resize(lat.size());
    plan.longitudes.resize(lat.size());
    for (std::int64_t i = 0; i < g.ni; ++i) {
      for (std::int64_t j = 0; j < g.nj; ++j) {
        const auto row = static_cast<std::size_t>(j * g.ni + i);
        const auto stored = static_cast<std::size_t>(i * g.nj + j);
        plan.latitudes[row] = lat[stored];
        plan.longitudes[row] = lon[stored];
      }
    }
  } else {
    plan.latitudes = std::move(lat);
    plan.longitudes = std::move(lon);
  }
}

void add_earth(const Earth& earth, GridPlan& plan) {
  if (earth.oblate) {
    plan.mapping.push_back({"semi_major_axis", "", {earth.a}});
    plan.mapping.push_back({"semi_minor_axis", "", {earth.b}});
  } else {
    plan.mapping.push_back({"earth_radius", "", {earth.a}});
  }
}

// The CF grid mapping of a projection as the geometry draws it: the plane's origin at the
// pole (polar stereographic, Lambert) or on the equator at longitude 0 (Mercator).
// False for a projection CF has no mapping for here (a space view).
bool add_projection(const unsigned char* gds, const GridGeometry& g, GridPlan& plan) {
  const Projection& p = g.projection;
  switch (p.kind) {
    case ProjectionKind::polar_stereographic:
      plan.mapping.push_back({"grid_mapping_name", "polar_stereographic", {}});
      plan.mapping.push_back({"straight_vertical_longitude_from_pole", "", {p.central_longitude}});
      plan.mapping.push_back({"latitude_of_projection_origin", "", {90.0 * p.hemisphere}});
      plan.mapping.push_back({"standard_parallel", "", {60.0 * p.hemisphere}});
      break;
    case ProjectionKind::lambert:
      plan.mapping.push_back({"grid_mapping_name", "lambert_conformal_conic", {}});
      plan.mapping.push_back(
          {"standard_parallel", "", {gds_latin1(gds) / 1000.0, gds_latin2(gds) / 1000.0}});
      plan.mapping.push_back({"longitude_of_central_meridian", "", {p.central_longitude}});
      plan.mapping.push_back({"latitude_of_projection_origin", "", {p.cone > 0 ? 90.0 : -90.0}});
      break;
    case ProjectionKind::mercator:
      plan.mapping.push_back({"grid_mapping_name", "mercator", {}});
      plan.mapping.push_back({"standard_parallel", "", {gds_mercator_latin(gds) / 1000.0}});
      plan.mapping.push_back({"longitude_of_projection_origin", "", {0.0}});
      break;
    default:
      return false;
  }
  plan.mapping.push_back({"false_easting", "", {0.0}});
  plan.mapping.push_back({"false_northing", "", {0.0}});
  add_earth(p.earth, plan);
  plan.x_standard_name = "projection_x_coordinate";
  plan.y_standard_name = "projection_y_coordinate";
  plan.xy_units.assign(1, 'm');  // (GCC 12 warns of overlap wrongly for = "m")
  for (std::int64_t i = 0; i < g.ni; ++i) plan.x.push_back(g.x1 + static_cast<double>(i) * g.dx);
  for (std::int64_t j = 0; j < g.nj; ++j) plan.y.push_back(g.y1 + static_cast<double>(j) * g.dy);
  return true;
}

// Column longitudes as a coordinate, monotonic along the scan. The geometry gives the last
// column as Lo2 is coded (as ecCodes prints it), which may lie a turn away from the others
// (Lo1 0, Lo2 -0.5 on a global 0.5-degree grid); by the GRIB rule it is the next column
// along the scan (eastwards, or westwards with iScansNegatively), Lo2 modulo 360.
std::vector<double> monotonic_columns(std::vector<double> lon, bool westwards) {
  const std::size_t n = lon.size();
  if (n < 2) return lon;
  const double before = lon[n - 2];
  double& last = lon[n - 1];
  if (westwards) {
    while (last >= before) last -= 360.0;
    while (last < before - 360.0) last += 360.0;
  } else {
    while (last <= before) last += 360.0;
    while (last > before + 360.0) last -= 360.0;
  }
  return lon;
}

// A rotated grid's frame as CF names it: by its north pole, opposite the GDS's south pole.
void add_rotation(const GridGeometry& g, bool westwards, GridPlan& plan) {
  double north_longitude = g.rotation.pole_longitude + 180.0;
  if (north_longitude > 180.0) north_longitude -= 360.0;
  plan.mapping.push_back({"grid_mapping_name", "rotated_latitude_longitude", {}});
  plan.mapping.push_back({"grid_north_pole_latitude", "", {-g.rotation.pole_latitude}});
  plan.mapping.push_back({"grid_north_pole_longitude", "", {north_longitude}});
  plan.x_standard_name = "grid_longitude";
  plan.y_standard_name = "grid_latitude";
  plan.xy_units = "degrees";
  plan.x = monotonic_columns(g.column_longitudes, westwards);
  plan.y = g.row_latitudes;
}

}  // namespace

bool plan_grid(const RecordSections& sections, std::int64_t values, GridPlan& plan,
               GridRefusal& refusal) {
  plan = GridPlan{};
  if (!sections.gds) {
    refusal = {false, "a record without a GDS"};
    return false;
  }
  const unsigned char* gds = sections.gds;
  const GeometryOutcome outcome = grid_geometry(gds, sections.gds_length, values);
  if (outcome.fault != GeometryFault::none) {
    refusal = {outcome.fault == GeometryFault::bad_grid, outcome.what};
    return false;
  }
  const GridGeometry& g = outcome.geometry;
  plan.grid_type = grid_type_name(gds_grid_type(gds), g.layout == GeometryLayout::rows);
  plan.columns_first = g.column_major;
  if (g.layout == GeometryLayout::rows) {
    plan.shape = GridShape::points;
    plan.ny = 1;
    plan.nx = g.points;
    plan.columns_first = false;
    coordinates_in_rows(g, plan);
    return true;
  }
  plan.ny = g.nj;
  plan.nx = g.ni;
  const bool westwards = (gds_scanning_mode(gds) & scan_i_negative) != 0;
  if (g.layout == GeometryLayout::separable && !g.rotated) {
    plan.shape = GridShape::rows;
    plan.latitudes = g.row_latitudes;
    plan.longitudes = monotonic_columns(g.column_longitudes, westwards);
    return true;
  }
  plan.shape = GridShape::projected;
  if (g.layout == GeometryLayout::separable) {
    add_rotation(g, westwards, plan);
  } else if (!add_projection(gds, g, plan)) {
    refusal = {false, space_view_text};
    return false;
  }
  coordinates_in_rows(g, plan);
  return true;
}

}  // namespace dovix
