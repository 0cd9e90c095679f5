#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "netcdf/field_keys.h"
#include "netcdf/grid_plan.h"

namespace dovix {

// One record as the first pass found it: its keys and the index of its grid among the
// distinct grids of the run (records whose GDS octets are equal share one).
struct LayoutRecord {
  FieldKeys keys;
  std::size_t grid = 0;
  std::int64_t number = 0;  // the record number, for messages
};

// The time of a variable, in seconds since 1970. Usually one dimension of valid times,
// ascending, shared by every variable of one forecast each (the union of their times).
// Where a variable's records come from several forecasts of several steps (`mixed`), its
// own valid times, with the reference time and the step of each cell as coordinates: by
// time, or by time and member where members of one valid time come from different runs.
// Where one valid time, member and level is reached by two runs (`forecast`), two
// dimensions: the reference times and the steps (ascending), the valid time a 2D
// coordinate.
struct TimeAxis {
  std::string name;
  std::vector<std::int64_t> valid;  // empty for `forecast`
  bool mixed = false;
  bool forecast = false;
  bool by_member = false;  // the reference and step arrays are (time, number)
  std::vector<std::int64_t> reference, step;
  std::vector<std::int64_t> member_values;  // the members of a by_member axis
  std::string reference_name, step_name;
};

// The levels of one type. A dimension where a variable has several, else a scalar
// coordinate.
struct LevelAxis {
  std::string name;
  std::string type_of_level;
  int level_type = 0;
  std::vector<std::int64_t> values;  // ascending
  bool dimension() const { return values.size() > 1; }
};

// The ensemble members of a variable. A dimension where there are several.
struct MemberAxis {
  std::string name;
  std::vector<std::int64_t> values;  // ascending
  bool dimension() const { return values.size() > 1; }
};

// The names a grid takes in the file.
struct GridNames {
  std::string latitude, longitude;  // coordinate variables (and the dimensions of `rows`)
  std::string y, x;                 // dimensions of `projected`
  std::string values;               // the dimension of `points`
  std::string mapping;              // the grid_mapping variable of `projected`
};

struct LayoutVariable {
  std::string name;
  FieldKeys keys;  // of its first record
  // The distinguishing keys (indices of distinguishing_keys) it was split by, in order:
  // each has one value over the variable's records.
  std::vector<std::size_t> split_by;
  std::size_t time = 0;
  std::optional<std::size_t> member;
  std::optional<std::size_t> level;
  std::size_t grid = 0;
};

// Where a record's field goes: its variable and the indices along time (the reference
// time of a `forecast` axis), step, number and level (0 along an axis the variable does
// not have as a dimension).
struct Placement {
  std::size_t variable = 0;
  std::int64_t time = 0;
  std::int64_t step = 0;
  std::int64_t member = 0;
  std::int64_t level = 0;
};

struct Layout {
  std::vector<LayoutVariable> variables;  // in the order of their first records
  std::vector<TimeAxis> times;
  std::vector<MemberAxis> members;
  std::vector<LevelAxis> levels;
  std::vector<GridNames> grids;       // by grid index; names of grids no variable uses are empty
  std::vector<Placement> placements;  // one per record, in the order given
  std::int64_t time_origin = 0;       // the earliest valid time
  std::int64_t time_scale = 3600;     // seconds per unit: 3600 (hours) or 1 (seconds)
  std::string time_units;             // "hours since 2017-01-01 00:00:00"
};

// Records that cannot share one layout: two that fill one cell (the same valid time,
// level and member, from one run) and agree on every distinguishing key.
struct LayoutConflict : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The variables, dimensions and coordinates of the records, and where each goes. A
// variable holds the records of one parameter (centre, table version, parameter number),
// level type, grid and step type, with an ensemble member or without one. Where two of its
// records would fill one cell, it is split by the first distinguishing key whose values
// tell those two apart, a variable for each value of the key (none, where a record does not
// define it, being one value); each part is split again while two of its records share a
// cell. It is named by its
// shortName ("var<P>" for "unknown", other characters than letters, digits and _.@+- made "_");
// where that name is taken (by a variable met earlier or by a coordinate) it gets "_1", "_2", ...
// in the order of first records. `shapes` gives each grid index its shape. Throws LayoutConflict.
Layout plan_layout(const std::vector<LayoutRecord>& records, const std::vector<GridShape>& shapes);

// "YYYY-MM-DD HH:MM:SS" of `seconds` since 1970.
std::string format_time(std::int64_t seconds);

}  // namespace dovix
