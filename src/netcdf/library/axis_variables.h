#pragma once

#include <vector>

#include "netcdf/layout.h"

namespace dovix {

// The ids of the time, member and level axes, in the order of the layout's; -1 where an
// axis is no dimension (a scalar coordinate) or has no such variable.
struct AxisIds {
  // A time axis is one dimension of valid times, or the reference times and the steps.
  std::vector<std::vector<int>> time_dims;
  std::vector<int> member_dims, level_dims;
  std::vector<int> time_vars, reference_vars, step_vars;
  std::vector<int> member_vars, level_vars;
};

// The dimensions of every axis, then their coordinate variables: valid time (with the
// reference time and step of mixed and forecast axes), ensemble member, level.
AxisIds define_axes(int nc, const Layout& layout);

// Their values, in the layout's time units, once the file is out of define mode.
void write_axis_coordinates(int nc, const Layout& layout, const AxisIds& ids);

}  // namespace dovix
