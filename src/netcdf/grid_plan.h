#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "grib/record_read/record_sections.h"

namespace dovix {

// How a grid's points become netCDF dimensions.
enum class GridShape {
  rows,       // regular lat/lon and Gaussian: (latitude, longitude), 1D coordinates
  projected,  // projections and rotated grids: (y, x), 2D latitude and longitude
  points,     // quasi-regular grids: one `values` dimension, 1D latitude and longitude
};

// A CF grid_mapping attribute: a text, or numbers.
struct MappingAttribute {
  std::string name;
  std::string text;
  std::vector<double> numbers;
};

// Where the points of one grid lie, as the netCDF file describes them. The values of a
// record are written in stored order, except that a grid whose columns are stored first
// (scanning mode 0x20) is transposed into rows.
struct GridPlan {
  GridShape shape = GridShape::rows;
  std::string grid_type;  // regular_ll, regular_gg, ... as ecCodes names it
  std::int64_t ny = 1;    // rows (1 for `points`)
  std::int64_t nx = 0;    // points of a row (every point for `points`)
  bool columns_first = false;
  // rows: latitude of each row (ny) and longitude of each column (nx); projected and
  // points: one of each per point, in row order.
  std::vector<double> latitudes;
  std::vector<double> longitudes;
  // projected: the coordinate of each column and row, with its CF attributes.
  std::vector<double> x, y;
  std::string x_standard_name, y_standard_name, xy_units;
  std::vector<MappingAttribute> mapping;  // grid_mapping_name first
};

// Why a grid has no plan: no coordinates (no GDS, spherical harmonics, a space view, ...)
// or GDS values that place no point; `what` names the grid or the value.
struct GridRefusal {
  bool bad_values = false;
  std::string what;
};

// The plan of the grid of the record `sections` holds, for `values` points (the grid
// check's count), from its geometry; false with `refusal` where there is none. Reads no
// GDS octet past gds_length.
bool plan_grid(const RecordSections& sections, std::int64_t values, GridPlan& plan,
               GridRefusal& refusal);

}  // namespace dovix
