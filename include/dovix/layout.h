#pragma once

// The netCDF layout of an archive's records as plain data: the dimensions, coordinates and
// variables the program's -netcdf output defines for them, and where each record's field
// goes. One layout, planned by the code the program plans -netcdf with, for any writer or
// reader (the Python module's xarray engine builds its datasets from it).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dovix/archive.h"

namespace dovix {

// An attribute: a text, one integer, or numbers.
struct LayoutAttribute {
  enum class Type { text, integer, reals };
  std::string name;
  Type type = Type::text;
  std::string text;
  std::int64_t integer = 0;
  std::vector<double> reals;
};

struct LayoutDimension {
  std::string name;
  std::int64_t length = 0;
};

// A coordinate variable (an axis, a 2D time, latitudes and longitudes, a grid mapping),
// with its values in row order over its dimensions: `integers` for the ensemble members,
// `values` for the others (a grid mapping, without dimensions, has neither). Times are in
// the units of their attributes ("hours since 2017-01-01 00:00:00"), as -netcdf writes them.
struct LayoutCoordinate {
  std::string name;
  std::vector<std::string> dimensions;
  std::vector<std::int64_t> shape;
  bool integer = false;
  std::vector<double> values;
  std::vector<std::int64_t> integers;
  std::vector<LayoutAttribute> attributes;
};

// A data variable of float fields: its leading dimensions (time or reference time and step,
// member, level, where it has several) then the `field_dimensions` of one record's field
// ((latitude, longitude), (y, x) or (values)), whose values are in row order.
struct LayoutDataVariable {
  std::string name;
  std::vector<std::string> dimensions;
  std::vector<std::int64_t> shape;
  std::size_t field_dimensions = 0;
  // long_name, units, standard_name (where there is one), coordinates, grid_mapping and the
  // GRIB_ keys, in the order -netcdf writes them.
  std::vector<LayoutAttribute> attributes;
};

// Where one record's field goes: the record (its index in the archive), its variable and its
// indices along the variable's leading dimensions. A cell no record is placed in is missing.
struct RecordPlace {
  std::size_t record = 0;
  std::size_t variable = 0;
  std::vector<std::int64_t> index;
};

struct DatasetLayout {
  std::vector<LayoutAttribute> attributes;  // of the dataset (Conventions, source)
  std::vector<LayoutDimension> dimensions;
  std::vector<LayoutCoordinate> coordinates;
  std::vector<LayoutDataVariable> variables;
  std::vector<RecordPlace> places;  // one a record, in the order given
};

// The layout of the records `records` (indices into the archive, in the order the fields
// are met; empty: every record) as -netcdf plans it from their headers. Throws Error where
// -netcdf fails: a grid without coordinates, records that fill one cell (kind
// layout_conflict), ...
DatasetLayout plan_layout(const Archive& archive, std::span<const std::size_t> records = {});

}  // namespace dovix
