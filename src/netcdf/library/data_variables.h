#pragma once

#include <cstddef>
#include <vector>

#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"
#include "netcdf/library/axis_variables.h"
#include "netcdf/library/grid_variables.h"
#include "netcdf/netcdf_output.h"

namespace dovix {

// Where one record's field goes in its data variable: the variable's id, which of the
// leading axes are dimensions of it, and the shape of one field's slab.
struct FieldSlab {
  int var = -1;
  bool step_dim = false, member_dim = false, level_dim = false;
  std::vector<std::size_t> count;
};

// The data variables, in the layout's order: float fields on (time or reference and
// step, member, level, grid), one chunk a field, with the CF and GRIB attributes of
// their first records.
std::vector<FieldSlab> define_data_variables(int nc, const Layout& layout,
                                             const std::vector<GridPlan>& grids,
                                             const std::vector<GridIds>& grid_ids,
                                             const AxisIds& axes,
                                             const NetcdfCompression& compression);

}  // namespace dovix
