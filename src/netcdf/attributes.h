#pragma once

#include <string>

#include "netcdf/description.h"
#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"

namespace dovix {

// The attributes of the variables of a layout's netCDF file, in the order they are written:
// one list for the file and for any reader that describes the file's layout.

NetcdfAttributes dataset_attributes();  // Conventions and source (the file adds history)

NetcdfAttributes time_attributes(const Layout& layout, const TimeAxis& axis);
NetcdfAttributes reference_time_attributes(const Layout& layout);
NetcdfAttributes step_attributes(const Layout& layout);
NetcdfAttributes member_attributes();
NetcdfAttributes level_axis_attributes(const LevelAxis& axis);

// Latitudes and longitudes (1D axes of a grid of rows, else auxiliary coordinates).
NetcdfAttributes latitude_attributes(const GridPlan& grid);
NetcdfAttributes longitude_attributes(const GridPlan& grid);
// The y and x of a projected grid, and its grid mapping.
NetcdfAttributes projection_axis_attributes(const GridPlan& grid, bool y);
NetcdfAttributes mapping_attributes(const GridPlan& grid);

// The names of a projected or quasi-regular grid's latitudes and longitudes ("latitude
// longitude"), empty for a grid of rows.
std::string grid_coordinates(const GridPlan& grid, const GridNames& names);

// A data variable's CF and GRIB attributes, of its first record.
NetcdfAttributes data_variable_attributes(const Layout& layout, const LayoutVariable& variable,
                                          const GridPlan& grid);

}  // namespace dovix
