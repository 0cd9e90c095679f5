#include "netcdf/library/grid_variables.h"

#include "netcdf/library/netcdf_calls.h"

namespace dovix {

std::vector<GridIds> define_grids(int nc, const Layout& layout,
                                  const std::vector<GridPlan>& grids) {
  std::vector<GridIds> grid_ids(grids.size());
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const GridNames& names = layout.grids[g];
    if (names.latitude.empty()) continue;
    const GridPlan& plan = grids[g];
    GridIds& ids = grid_ids[g];
    int lat = 0, lon = 0;
    if (plan.shape == GridShape::rows) {
      const int ydim = define_dimension(nc, names.latitude, plan.ny);
      const int xdim = define_dimension(nc, names.longitude, plan.nx);
      ids.dims = {ydim, xdim};
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {ydim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {xdim});
      put_text(nc, lat, "axis", "Y");
      put_text(nc, lon, "axis", "X");
    } else if (plan.shape == GridShape::projected) {
      const int ydim = define_dimension(nc, names.y, plan.ny);
      const int xdim = define_dimension(nc, names.x, plan.nx);
      ids.dims = {ydim, xdim};
      const int y = define_variable(nc, names.y, NC_DOUBLE, {ydim});
      const int x = define_variable(nc, names.x, NC_DOUBLE, {xdim});
      put_text(nc, y, "standard_name", plan.y_standard_name);
      put_text(nc, x, "standard_name", plan.x_standard_name);
      put_text(nc, y, "units", plan.xy_units);
      put_text(nc, x, "units", plan.xy_units);
      put_text(nc, y, "axis", "Y");
      put_text(nc, x, "axis", "X");
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {ydim, xdim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {ydim, xdim});
      const int crs = define_variable(nc, names.mapping, NC_INT, {});
      for (const MappingAttribute& a : plan.mapping) {
        if (a.numbers.empty()) {
          put_text(nc, crs, a.name.c_str(), a.text);
        } else {
          put_doubles(nc, crs, a.name.c_str(), a.numbers);
        }
      }
      ids.coordinates = names.latitude + " " + names.longitude;
      ids.mapping = names.mapping;
    } else {
      const int vdim = define_dimension(nc, names.values, plan.nx);
      ids.dims = {vdim};
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {vdim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {vdim});
      ids.coordinates = names.latitude + " " + names.longitude;
    }
    put_text(nc, lat, "units", "degrees_north");
    put_text(nc, lat, "standard_name", "latitude");
    put_text(nc, lat, "long_name", "latitude");
    put_text(nc, lon, "units", "degrees_east");
    put_text(nc, lon, "standard_name", "longitude");
    put_text(nc, lon, "long_name", "longitude");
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
