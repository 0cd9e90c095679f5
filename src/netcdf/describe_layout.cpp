/*
 * Turns a layout and its grid plans into a plain description of the netCDF file. Dimensions go in
 * before the coordinates and variables that use them, because shapes are found by looking up
 * dimension names in the description built so far. Grids come first, then the time, member and
 * level axes, then the data variables, and last the place of each record. The index of a place
 * follows the same conditions as the leading dimensions of its variable, so the two must change
 * together.
 */
#include "netcdf/describe_layout.h"

#include <cstdint>
#include <string>
#include <utility>

#include "netcdf/attributes.h"

namespace dovix {

namespace {

// The origin is subtracted while the values are still integers, and the division is done in
// double, so fractions survive: 5400 with origin 0 and scale 3600 gives 1.5. `scale` must not be
// zero.
std::vector<double> scaled(const std::vector<std::int64_t>& values, std::int64_t origin,
                           std::int64_t scale) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const std::int64_t v : values) {
    out.push_back(static_cast<double>(v - origin) / static_cast<double>(scale));
  }
  return out;
}

// Appends to a description it holds by reference, which must outlive it. A coordinate takes its
// shape from the dimensions added before it.
class Describer {
 public:
  explicit Describer(NetcdfDescription& out) : out_(out) {}

  void dimension(const std::string& name, std::int64_t length) {
    out_.dimensions.push_back({name, length});
  }
  // Takes the first dimension of that name, and gives 0 for a name not yet added.
  std::int64_t length(const std::string& name) const {
    for (const DescribedDimension& d : out_.dimensions) {
      if (d.name == name) return d.length;
    }
    return 0;
  }
  void coordinate(const std::string& name, std::vector<std::string> dims,
                  std::vector<double> values, NetcdfAttributes attributes) {
    DescribedCoordinate c;
    c.name = name;
    // The lengths are looked up before `dims` is moved from on the next line.
    for (const std::string& d : dims) c.shape.push_back(length(d));
    c.dimensions = std::move(dims);
    c.values = std::move(values);
    c.attributes = std::move(attributes);
    out_.coordinates.push_back(std::move(c));
  }

 private:
  NetcdfDescription& out_;
};

// `grids` and layout.grids run in parallel: index g is the same grid in both.
void describe_grids(const Layout& layout, const std::vector<GridPlan>& grids, Describer& d) {
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const GridNames& names = layout.grids[g];
    if (names.latitude.empty()) continue;
    const GridPlan& plan = grids[g];
    std::vector<std::string> lat_dims, lon_dims;
    if (plan.shape == GridShape::rows) {
      d.dimension(names.latitude, plan.ny);
      d.dimension(names.longitude, plan.nx);
      lat_dims = {names.latitude};
      lon_dims = {names.longitude};
    } else if (plan.shape == GridShape::projected) {
      // y comes before x, so x varies fastest: with ny 2 and nx 3 the latitudes have shape 2 by 3
      // and are stored row by row.
      d.dimension(names.y, plan.ny);
      d.dimension(names.x, plan.nx);
      d.coordinate(names.y, {names.y}, plan.y, projection_axis_attributes(plan, true));
      d.coordinate(names.x, {names.x}, plan.x, projection_axis_attributes(plan, false));
      lat_dims = lon_dims = {names.y, names.x};
    } else {
      // The points form one list along a single dimension, whose length is held in plan.nx.
      d.dimension(names.values, plan.nx);
      lat_dims = lon_dims = {names.values};
    }
    d.coordinate(names.latitude, lat_dims, plan.latitudes, latitude_attributes(plan));
    d.coordinate(names.longitude, lon_dims, plan.longitudes, longitude_attributes(plan));
    if (plan.shape == GridShape::projected) {
      // The mapping variable has no dimensions and no values; it exists for its attributes.
      d.coordinate(names.mapping, {}, {}, mapping_attributes(plan));
    }
  }
}

// The member dimension of a time axis whose reference times and steps are by member.
std::string member_dimension(const Layout& layout, const TimeAxis& axis) {
  // The axis is recognised by its list of values, and the first equal one wins. With no match the
  // empty name makes describe_axes leave the member dimension out.
  for (const MemberAxis& m : layout.members) {
    if (m.dimension() && m.values == axis.member_values) return m.name;
  }
  return "";
}

void describe_axes(const Layout& layout, Describer& d) {
  for (const TimeAxis& axis : layout.times) {
    if (axis.forecast) {
      d.dimension(axis.reference_name, static_cast<std::int64_t>(axis.reference.size()));
      d.dimension(axis.step_name, static_cast<std::int64_t>(axis.step.size()));
    } else {
      d.dimension(axis.name, static_cast<std::int64_t>(axis.valid.size()));
    }
  }
  // Member dimensions must be in place before the time coordinates below, which may look up their
  // length for reference times and steps held by member.
  for (const MemberAxis& axis : layout.members) {
    if (axis.dimension()) d.dimension(axis.name, static_cast<std::int64_t>(axis.values.size()));
  }
  for (const LevelAxis& axis : layout.levels) {
    if (axis.dimension()) d.dimension(axis.name, static_cast<std::int64_t>(axis.values.size()));
  }
  for (const TimeAxis& axis : layout.times) {
    const std::int64_t origin = layout.time_origin, scale = layout.time_scale;
    if (axis.forecast) {
      std::vector<std::int64_t> valid;
      // Steps run fastest, matching the dimension order given below: references 0 and 86400 with
      // steps 0 and 21600 give 0, 21600, 86400, 108000.
      for (const std::int64_t r : axis.reference) {
        for (const std::int64_t s : axis.step) valid.push_back(r + s);
      }
      d.coordinate(axis.name, {axis.reference_name, axis.step_name}, scaled(valid, origin, scale),
                   time_attributes(layout, axis));
    } else {
      d.coordinate(axis.name, {axis.name}, scaled(axis.valid, origin, scale),
                   time_attributes(layout, axis));
    }
    // A plain time axis has only its valid times; the reference and step coordinates belong to the
    // other two kinds.
    if (!axis.mixed && !axis.forecast) continue;
    // On a forecast axis reference time and step each lie along their own dimension; on a mixed
    // axis both lie along the time dimension.
    std::vector<std::string> dims{axis.forecast ? axis.reference_name : axis.name};
    std::vector<std::string> step_dims{axis.forecast ? axis.step_name : axis.name};
    if (axis.by_member) {
      const std::string member = member_dimension(layout, axis);
      if (!member.empty()) {
        // Member becomes the second dimension, so the stored values must run through the members
        // of one time before the next time.
        dims.push_back(member);
        step_dims.push_back(member);
      }
    }
    d.coordinate(axis.reference_name, dims, scaled(axis.reference, origin, scale),
                 reference_time_attributes(layout));
    // Steps are durations, so the time origin is not taken off them; only the scale applies.
    d.coordinate(axis.step_name, step_dims, scaled(axis.step, 0, scale), step_attributes(layout));
  }
}

}  // namespace

NetcdfDescription describe_layout(const Layout& layout, const std::vector<GridPlan>& grids) {
  NetcdfDescription out;
  out.attributes = dataset_attributes();
  Describer d(out);
  describe_grids(layout, grids, d);
  describe_axes(layout, d);
  for (const MemberAxis& axis : layout.members) {
    DescribedCoordinate c;
    c.name = axis.name;
    // A member axis that is no dimension keeps empty dimensions and shape, which makes it a
    // scalar.
    if (axis.dimension()) {
      c.dimensions = {axis.name};
      c.shape = {static_cast<std::int64_t>(axis.values.size())};
    }
    // Members are kept as integers, which Describer::coordinate does not fill, so the entry is
    // built by hand.
    c.integer = true;
    c.integers = axis.values;
    c.attributes = member_attributes();
    out.coordinates.push_back(std::move(c));
  }
  for (const LevelAxis& axis : layout.levels) {
    std::vector<std::string> dims;
    if (axis.dimension()) dims = {axis.name};
    d.coordinate(axis.name, dims, scaled(axis.values, 0, 1), level_axis_attributes(axis));
  }
  for (const LayoutVariable& v : layout.variables) {
    const TimeAxis& time = layout.times[v.time];
    const GridPlan& plan = grids[v.grid];
    const GridNames& names = layout.grids[v.grid];
    DescribedVariable variable;
    variable.name = v.name;
    // Leading dimensions go in the order time (or reference and step), member, level; the
    // dimensions of the field itself come last.
    if (time.forecast) {
      variable.dimensions = {time.reference_name, time.step_name};
    } else {
      variable.dimensions = {time.name};
    }
    if (v.member && layout.members[*v.member].dimension()) {
      variable.dimensions.push_back(layout.members[*v.member].name);
    }
    if (v.level && layout.levels[*v.level].dimension()) {
      variable.dimensions.push_back(layout.levels[*v.level].name);
    }
    if (plan.shape == GridShape::rows) {
      variable.dimensions.push_back(names.latitude);
      variable.dimensions.push_back(names.longitude);
      variable.field_dimensions = 2;
    } else if (plan.shape == GridShape::projected) {
      variable.dimensions.push_back(names.y);
      variable.dimensions.push_back(names.x);
      variable.field_dimensions = 2;
    } else {
      variable.dimensions.push_back(names.values);
      variable.field_dimensions = 1;
    }
    // By now the grid and axis dimensions are all defined, so the lengths can be looked up by
    // name.
    for (const std::string& dim : variable.dimensions) variable.shape.push_back(d.length(dim));
    variable.attributes = data_variable_attributes(layout, v, plan);
    out.variables.push_back(std::move(variable));
  }
  for (const Placement& place : layout.placements) {
    const LayoutVariable& v = layout.variables[place.variable];
    const TimeAxis& time = layout.times[v.time];
    DescribedPlace p;
    p.variable = place.variable;
    // The index covers the leading dimensions only. A forecast variable with a member dimension on
    // a grid of rows has five dimensions, of which two are the field's, and its index holds three
    // numbers: reference time, step and member.
    p.index.push_back(place.time);
    if (time.forecast) p.index.push_back(place.step);
    if (v.member && layout.members[*v.member].dimension()) p.index.push_back(place.member);
    if (v.level && layout.levels[*v.level].dimension()) p.index.push_back(place.level);
    out.places.push_back(std::move(p));
  }
  return out;
}

}  // namespace dovix
