/*
 * Turns the time, member and level axes of a layout into netCDF dimensions and coordinate
 * variables, and later fills in their values. The id vectors are built by appending in layout
 * order, so position i in each belongs to axis i of its kind, and -1 holds the place where there
 * is nothing to refer to. Dimensions come first because the variables are defined on their ids.
 * The same ids then lead the second phase, which writes numbers relative to the layout's time
 * origin and scale.
 */
#include "netcdf/library/axis_variables.h"

#include <cstdint>

#include "netcdf/attributes.h"
#include "netcdf/library/netcdf_calls.h"

namespace dovix {

namespace {

// The origin is taken off in integers before the division, so only the small difference is rounded
// as a double. With a scale of 3600, a value 5400 s after the origin becomes 1.5.
std::vector<double> scaled(const std::vector<std::int64_t>& values, std::int64_t origin,
                           std::int64_t scale) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const std::int64_t v : values)
    out.push_back(static_cast<double>(v - origin) / static_cast<double>(scale));
  return out;
}

void define_axis_dimensions(int nc, const Layout& layout, AxisIds& ids) {
  for (const TimeAxis& axis : layout.times) {
    if (axis.forecast) {
      // The reference times come first and the steps second. The step variable takes its dimension
      // from index 1, and the valid times are written in this order.
      ids.time_dims.push_back(
          {define_dimension(nc, axis.reference_name,
                            static_cast<std::int64_t>(axis.reference.size())),
           define_dimension(nc, axis.step_name, static_cast<std::int64_t>(axis.step.size()))});
    } else {
      ids.time_dims.push_back(
          {define_dimension(nc, axis.name, static_cast<std::int64_t>(axis.valid.size()))});
    }
  }
  for (const MemberAxis& axis : layout.members) {
    // An axis of one value or none gets -1 instead of a dimension, which later makes its
    // coordinate variable a scalar.
    ids.member_dims.push_back(
        axis.dimension()
            ? define_dimension(nc, axis.name, static_cast<std::int64_t>(axis.values.size()))
            : -1);
  }
  for (const LevelAxis& axis : layout.levels) {
    ids.level_dims.push_back(
        axis.dimension()
            ? define_dimension(nc, axis.name, static_cast<std::int64_t>(axis.values.size()))
            : -1);
  }
}

void define_time_variables(int nc, const Layout& layout, AxisIds& ids) {
  for (std::size_t t = 0; t < layout.times.size(); ++t) {
    const TimeAxis& axis = layout.times[t];
    // The valid time spans all dimensions of its axis, so it is 2D, reference time by step, for a
    // forecast axis and 1D otherwise.
    const int var = define_variable(nc, axis.name, NC_DOUBLE, ids.time_dims[t]);
    put_attributes(nc, var, time_attributes(layout, axis));
    ids.time_vars.push_back(var);
    if (!axis.mixed && !axis.forecast) {
      // A plain axis has neither variable, but the entries keep both vectors in step with the time
      // axes.
      ids.reference_vars.push_back(-1);
      ids.step_vars.push_back(-1);
      continue;
    }
    // On a mixed axis the reference time and the step both run along the valid time. On a forecast
    // axis each runs along its own dimension.
    std::vector<int> dims{ids.time_dims[t][0]};
    std::vector<int> step_dims = dims;
    if (axis.forecast) step_dims = {ids.time_dims[t][1]};
    if (axis.by_member) {
      // The member axis of the variables on this time axis.
      for (std::size_t m = 0; m < layout.members.size(); ++m) {
        // A time axis holds its members by value, not by index, so the member axis is found by
        // comparing the lists. One without a dimension is passed over, as there is no id to add.
        if (ids.member_dims[m] >= 0 && layout.members[m].values == axis.member_values) {
          dims.push_back(ids.member_dims[m]);
          step_dims.push_back(ids.member_dims[m]);
          break;
        }
      }
    }
    const int ref = define_variable(nc, axis.reference_name, NC_DOUBLE, dims);
    put_attributes(nc, ref, reference_time_attributes(layout));
    const int step = define_variable(nc, axis.step_name, NC_DOUBLE, step_dims);
    put_attributes(nc, step, step_attributes(layout));
    ids.reference_vars.push_back(ref);
    ids.step_vars.push_back(step);
  }
}

void define_member_variables(int nc, const Layout& layout, AxisIds& ids) {
  for (std::size_t m = 0; m < layout.members.size(); ++m) {
    const MemberAxis& axis = layout.members[m];
    std::vector<int> dims;
    // With no dimension the list stays empty, which defines a scalar variable.
    if (ids.member_dims[m] >= 0) dims.push_back(ids.member_dims[m]);
    const int var = define_variable(nc, axis.name, NC_INT, dims);
    put_attributes(nc, var, member_attributes());
    ids.member_vars.push_back(var);
  }
}

void define_level_variables(int nc, const Layout& layout, AxisIds& ids) {
  for (std::size_t l = 0; l < layout.levels.size(); ++l) {
    const LevelAxis& axis = layout.levels[l];
    std::vector<int> dims;
    if (ids.level_dims[l] >= 0) dims.push_back(ids.level_dims[l]);
    const int var = define_variable(nc, axis.name, NC_DOUBLE, dims);
    put_attributes(nc, var, level_axis_attributes(axis));
    ids.level_vars.push_back(var);
  }
}

}  // namespace

AxisIds define_axes(int nc, const Layout& layout) {
  AxisIds ids;
  // This has to run first: the three calls below read the dimension ids it stores.
  define_axis_dimensions(nc, layout, ids);
  define_time_variables(nc, layout, ids);
  define_member_variables(nc, layout, ids);
  define_level_variables(nc, layout, ids);
  return ids;
}

void write_axis_coordinates(int nc, const Layout& layout, const AxisIds& ids) {
  for (std::size_t t = 0; t < layout.times.size(); ++t) {
    const TimeAxis& axis = layout.times[t];
    if (axis.forecast) {
      // Valid times are laid out with the step varying fastest, matching the dimension order.
      // References 0 and 21600 with steps 0 and 3600 give 0, 3600, 21600, 25200.
      std::vector<std::int64_t> valid;
      for (const std::int64_t r : axis.reference) {
        for (const std::int64_t s : axis.step) valid.push_back(r + s);
      }
      write_doubles(nc, ids.time_vars[t], scaled(valid, layout.time_origin, layout.time_scale));
    } else {
      write_doubles(nc, ids.time_vars[t],
                    scaled(axis.valid, layout.time_origin, layout.time_scale));
    }
    if (axis.mixed || axis.forecast) {
      write_doubles(nc, ids.reference_vars[t],
                    scaled(axis.reference, layout.time_origin, layout.time_scale));
      // A step is a duration, so no origin is subtracted: 21600 s at a scale of 3600 is written as
      // 6.
      write_doubles(nc, ids.step_vars[t], scaled(axis.step, 0, layout.time_scale));
    }
  }
  for (std::size_t m = 0; m < layout.members.size(); ++m) {
    // The copy gives the call the long long pointer it takes, since std::int64_t is a distinct
    // type on some platforms.
    std::vector<long long> values(layout.members[m].values.begin(), layout.members[m].values.end());
    check(netcdf().nc_put_var_longlong(nc, ids.member_vars[m], values.data()), "number");
  }
  for (std::size_t l = 0; l < layout.levels.size(); ++l) {
    // Origin 0 and scale 1 leave the level numbers as coded and just convert them to double.
    write_doubles(nc, ids.level_vars[l], scaled(layout.levels[l].values, 0, 1));
  }
}

}  // namespace dovix
