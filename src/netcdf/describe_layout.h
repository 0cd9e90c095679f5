#pragma once

#include <vector>

#include "netcdf/description.h"
#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"

namespace dovix {

// The netCDF file -netcdf writes of `layout` (on `grids`, by grid index) as plain data:
// its dimensions and variables in the order the file defines them, the coordinates' values
// as the file holds them, and each placement as indices along its variable's leading
// dimensions. The file's history attribute is left out.
NetcdfDescription describe_layout(const Layout& layout, const std::vector<GridPlan>& grids);

}  // namespace dovix
