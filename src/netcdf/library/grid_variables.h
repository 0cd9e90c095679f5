#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"

namespace dovix {

// What the data variables on one grid take from it.
struct GridIds {
  std::vector<int> dims;  // of a field: (latitude, longitude), (y, x) or (values)
};

// The dimensions and coordinate variables of each grid a variable uses, by grid index:
// 1D latitude and longitude of rows; 2D ones beside y, x and the grid mapping of a
// projected grid; 1D ones along the `values` of a quasi-regular grid.
std::vector<GridIds> define_grids(int nc, const Layout& layout, const std::vector<GridPlan>& grids);

// Their values, once the file is out of define mode.
void write_grid_coordinates(int nc, const Layout& layout, const std::vector<GridPlan>& grids);

}  // namespace dovix
