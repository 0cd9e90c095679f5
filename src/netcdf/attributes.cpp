/*
 * Builds the attribute lists of the netCDF variables from a layout and its grid plans. Three small
 * makers each fill one attribute, and the other functions string these together in the order they
 * are to be written, so moving a push_back changes the file. No state is shared: each list is
 * built afresh and returned by value. The list of a data variable is the longest, and draws on
 * grid_coordinates for its coordinates text and on add_split_keys for its last entries.
 */
#include "netcdf/attributes.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "netcdf/level_attributes.h"

namespace dovix {

// `type` is not set here because its default is already text.
NetcdfAttribute text_attribute(std::string name, std::string text) {
  NetcdfAttribute a;
  a.name = std::move(name);
  a.text = std::move(text);
  return a;
}

// Only `integer` is filled, so a reader must look at `type` before it picks a member.
NetcdfAttribute integer_attribute(std::string name, std::int64_t value) {
  NetcdfAttribute a;
  a.name = std::move(name);
  a.type = NetcdfAttribute::Type::integer;
  a.integer = value;
  return a;
}

NetcdfAttribute reals_attribute(std::string name, std::vector<double> values) {
  NetcdfAttribute a;
  a.name = std::move(name);
  a.type = NetcdfAttribute::Type::reals;
  a.reals = std::move(values);
  return a;
}

namespace {

// The keys a variable was split by, where it does not carry them already; a key its
// records do not define is left out.
void add_split_keys(const LayoutVariable& variable, NetcdfAttributes& out) {
  // Each entry of split_by is an index into distinguishing_keys, and the same index fetches the
  // variable's own value of that key.
  for (const std::size_t key : variable.split_by) {
    const DistinguishingKey& split = distinguishing_keys[key];
    const std::string name = std::string("GRIB_") + split.name;
    // data_variable_attributes has already written these two names, so adding them here would put
    // them in the list twice.
    if (name == "GRIB_subCentre" || name == "GRIB_packingType") continue;
    const std::optional<std::string_view> value = variable.keys.distinguishing.value(key);
    if (!value) continue;
    if (split.text) {
      out.push_back(text_attribute(name, std::string(*value)));
      continue;
    }
    long long number = 0;
    // from_chars works on the bounded range, as a string_view need not end in a null. "12" gives
    // 12; a text that does not begin with a number leaves 0.
    std::from_chars(value->data(), value->data() + value->size(), number);
    out.push_back(integer_attribute(name, number));
  }
}

}  // namespace

NetcdfAttributes dataset_attributes() {
  return {text_attribute("Conventions", "CF-1.8"),
          text_attribute("source", "GRIB edition 1, decoded by dovix")};
}

NetcdfAttributes time_attributes(const Layout& layout, const TimeAxis& axis) {
  NetcdfAttributes out{text_attribute("standard_name", "time"),
                       text_attribute("long_name", "valid time"),
                       text_attribute("units", layout.time_units),
                       text_attribute("calendar", "proleptic_gregorian")};
  // On a forecast axis the valid time spans two dimensions, reference time and step, so it is not
  // itself the T axis.
  if (!axis.forecast) out.push_back(text_attribute("axis", "T"));
  return out;
}

NetcdfAttributes reference_time_attributes(const Layout& layout) {
  return {text_attribute("standard_name", "forecast_reference_time"),
          text_attribute("long_name", "initial time of forecast"),
          text_attribute("units", layout.time_units),
          text_attribute("calendar", "proleptic_gregorian")};
}

NetcdfAttributes step_attributes(const Layout& layout) {
  // The label must agree with the division by time_scale in describe_layout: at 3600 a step of
  // 21600 seconds is stored as 6 and labelled hours. The other label, seconds, fits a scale of 1.
  return {text_attribute("standard_name", "forecast_period"),
          text_attribute("long_name", "time since forecast_reference_time"),
          text_attribute("units", layout.time_scale == 3600 ? "hours" : "seconds")};
}

NetcdfAttributes member_attributes() {
  return {text_attribute("standard_name", "realization"),
          text_attribute("long_name", "ensemble member numerical id"),
          text_attribute("units", "1")};
}

NetcdfAttributes level_axis_attributes(const LevelAxis& axis) {
  const LevelAttributes attributes = level_attributes(axis.type_of_level);
  NetcdfAttributes out{text_attribute("long_name", axis.type_of_level),
                       text_attribute("units", attributes.units),
                       text_attribute("positive", attributes.positive)};
  // Without a standard name the attribute is left out, not written as an empty text.
  if (!attributes.standard_name.empty()) {
    out.push_back(text_attribute("standard_name", attributes.standard_name));
  }
  // A level that is not a dimension is a scalar coordinate; data variables then name it in their
  // coordinates text.
  if (axis.dimension()) out.push_back(text_attribute("axis", "Z"));
  out.push_back(integer_attribute("GRIB_indicatorOfTypeOfLevel", axis.level_type));
  return out;
}

NetcdfAttributes latitude_attributes(const GridPlan& grid) {
  NetcdfAttributes out;
  // Only on a grid of rows is latitude a dimension of its own. On a projected grid the Y axis is
  // the projection's y, which gets its attribute from projection_axis_attributes.
  if (grid.shape == GridShape::rows) out.push_back(text_attribute("axis", "Y"));
  out.push_back(text_attribute("units", "degrees_north"));
  out.push_back(text_attribute("standard_name", "latitude"));
  out.push_back(text_attribute("long_name", "latitude"));
  return out;
}

NetcdfAttributes longitude_attributes(const GridPlan& grid) {
  NetcdfAttributes out;
  if (grid.shape == GridShape::rows) out.push_back(text_attribute("axis", "X"));
  out.push_back(text_attribute("units", "degrees_east"));
  out.push_back(text_attribute("standard_name", "longitude"));
  out.push_back(text_attribute("long_name", "longitude"));
  return out;
}

// `y` picks both the standard name and the axis letter; the units are shared by the two axes.
NetcdfAttributes projection_axis_attributes(const GridPlan& grid, bool y) {
  return {text_attribute("standard_name", y ? grid.y_standard_name : grid.x_standard_name),
          text_attribute("units", grid.xy_units), text_attribute("axis", y ? "Y" : "X")};
}

NetcdfAttributes mapping_attributes(const GridPlan& grid) {
  NetcdfAttributes out;
  for (const MappingAttribute& a : grid.mapping) {
    // Numbers win when present; an entry with neither numbers nor text becomes an empty text
    // attribute.
    out.push_back(a.numbers.empty() ? text_attribute(a.name, a.text)
                                    : reals_attribute(a.name, a.numbers));
  }
  return out;
}

std::string grid_coordinates(const GridPlan& grid, const GridNames& names) {
  // On a grid of rows the latitudes and longitudes are coordinate variables, found through the
  // dimensions of the same name, so they need no listing.
  if (grid.shape == GridShape::rows) return "";
  return names.latitude + " " + names.longitude;
}

// `grid` must be the plan of index v.grid, as the names are taken from layout.grids at that index.
// The time, grid, member and level indices are used unchecked.
NetcdfAttributes data_variable_attributes(const Layout& layout, const LayoutVariable& v,
                                          const GridPlan& grid) {
  const TimeAxis& time = layout.times[v.time];
  std::string coordinates;
  // A member axis that is no dimension cannot be found from the variable's shape, so its name goes
  // into the coordinates text. The same holds for the level below.
  if (v.member && !layout.members[*v.member].dimension()) {
    coordinates += layout.members[*v.member].name + " ";
  }
  if (v.level && !layout.levels[*v.level].dimension()) {
    coordinates += layout.levels[*v.level].name + " ";
  }
  // On a mixed axis reference time and step both vary along time, so they are listed; on a
  // forecast axis those two are dimensions and the valid time is listed instead.
  if (time.mixed) coordinates += time.reference_name + " " + time.step_name + " ";
  if (time.forecast) coordinates += time.name + " ";
  // Adds nothing for a grid of rows, so the text may still end in the blank put after the last
  // name. The loop below strips it: "level " becomes "level".
  coordinates += grid_coordinates(grid, layout.grids[v.grid]);
  while (!coordinates.empty() && coordinates.back() == ' ') coordinates.pop_back();

  const FieldKeys& k = v.keys;
  NetcdfAttributes out{text_attribute("long_name", k.name), text_attribute("units", k.units)};
  if (!k.cf_name.empty()) out.push_back(text_attribute("standard_name", k.cf_name));
  if (!coordinates.empty()) out.push_back(text_attribute("coordinates", coordinates));
  // Names the variable that describe_layout defines for a projected grid to carry the mapping
  // attributes.
  if (grid.shape == GridShape::projected) {
    out.push_back(text_attribute("grid_mapping", layout.grids[v.grid].mapping));
  }
  out.push_back(text_attribute("GRIB_centre", k.centre_name));
  out.push_back(integer_attribute("GRIB_subCentre", k.sub_centre));
  out.push_back(integer_attribute("GRIB_table2Version", k.table_version));
  out.push_back(integer_attribute("GRIB_indicatorOfParameter", k.parameter));
  out.push_back(integer_attribute("GRIB_indicatorOfTypeOfLevel", k.level_type));
  out.push_back(integer_attribute("GRIB_paramId", k.param_id));
  out.push_back(text_attribute("GRIB_shortName", k.short_name));
  out.push_back(text_attribute("GRIB_typeOfLevel", k.type_of_level));
  out.push_back(text_attribute("GRIB_stepType", k.step_type));
  out.push_back(text_attribute("GRIB_gridType", grid.grid_type));
  out.push_back(text_attribute("GRIB_packingType", k.packing_type));
  add_split_keys(v, out);
  return out;
}

}  // namespace dovix
