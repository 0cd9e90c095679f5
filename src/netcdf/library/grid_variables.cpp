/*
 * Defines the dimensions and coordinate variables of the grids in use, in one of three forms by
 * grid shape, and writes their values in a second pass. Both passes walk the grids by index and
 * skip those whose latitude has no name. The second finds its variables again by name, since the
 * ids kept from the first are just the dimensions.
 */
#include "netcdf/library/grid_variables.h"

#include "netcdf/attributes.h"
#include "netcdf/library/netcdf_calls.h"

namespace dovix {

std::vector<GridIds> define_grids(int nc, const Layout& layout,
                                  const std::vector<GridPlan>& grids) {
  // Sized for all grids at once, so a skipped grid keeps an empty entry and a variable's grid
  // index can be used directly.
  std::vector<GridIds> grid_ids(grids.size());
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const GridNames& names = layout.grids[g];
    // An empty name marks a grid that no variable uses. The writing pass needs the same test, as
    // it would otherwise look up variables that were not defined.
    if (names.latitude.empty()) continue;
    const GridPlan& plan = grids[g];
    GridIds& ids = grid_ids[g];
    int lat = 0, lon = 0;
    if (plan.shape == GridShape::rows) {
      // Dimension and variable share a name, which is what makes each a netCDF coordinate
      // variable.
      const int ydim = define_dimension(nc, names.latitude, plan.ny);
      const int xdim = define_dimension(nc, names.longitude, plan.nx);
      ids.dims = {ydim, xdim};
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {ydim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {xdim});
    } else if (plan.shape == GridShape::projected) {
      const int ydim = define_dimension(nc, names.y, plan.ny);
      const int xdim = define_dimension(nc, names.x, plan.nx);
      ids.dims = {ydim, xdim};
      const int y = define_variable(nc, names.y, NC_DOUBLE, {ydim});
      const int x = define_variable(nc, names.x, NC_DOUBLE, {xdim});
      put_attributes(nc, y, projection_axis_attributes(plan, true));
      put_attributes(nc, x, projection_axis_attributes(plan, false));
      // Latitude and longitude depend on both projection axes here, so they are 2D with x varying
      // fastest, like the fields themselves.
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {ydim, xdim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {ydim, xdim});
      // A scalar whose attributes carry the projection; the writing pass gives it no value.
      const int crs = define_variable(nc, names.mapping, NC_INT, {});
      put_attributes(nc, crs, mapping_attributes(plan));
    } else {
      // For this shape nx is the length of the single dimension, along which latitude and
      // longitude are listed point by point.
      const int vdim = define_dimension(nc, names.values, plan.nx);
      ids.dims = {vdim};
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {vdim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {vdim});
    }
    put_attributes(nc, lat, latitude_attributes(plan));
    put_attributes(nc, lon, longitude_attributes(plan));
  }
  return grid_ids;
}

void write_grid_coordinates(int nc, const Layout& layout, const std::vector<GridPlan>& grids) {
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const GridNames& names = layout.grids[g];
    if (names.latitude.empty()) continue;
    const GridPlan& plan = grids[g];
    int lat = 0, lon = 0;
    check(netcdf().nc_inq_varid(nc, names.latitude.c_str(), &lat), "latitude");
    check(netcdf().nc_inq_varid(nc, names.longitude.c_str(), &lon), "longitude");
    write_doubles(nc, lat, plan.latitudes);
    write_doubles(nc, lon, plan.longitudes);
    if (plan.shape == GridShape::projected) {
      int y = 0, x = 0;
      check(netcdf().nc_inq_varid(nc, names.y.c_str(), &y), "y");
      check(netcdf().nc_inq_varid(nc, names.x.c_str(), &x), "x");
      write_doubles(nc, y, plan.y);
      write_doubles(nc, x, plan.x);
    }
  }
}

}  // namespace dovix
