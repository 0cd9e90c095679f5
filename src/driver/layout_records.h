#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"
#include "netcdf/description.h"

namespace dovix {

// (netcdf/grid_plan.h and netcdf/layout.h; not included, so that the library's interface,
// whose names some of theirs share, can use this.)
struct GridPlan;
struct Layout;

// Fails as -netcdf does on a record whose list of points per row lies past its GDS or is
// empty.
void check_grid_list(const GridSize& grid, std::int64_t number);

// The netCDF layout's first pass, one record after the other, as -netcdf and the library
// plan it: each record's keys, and its grid, planned once for the records whose GDS octets
// are equal. Fails (RunFailure) as -netcdf does.
class LayoutRecords {
 public:
  LayoutRecords();
  ~LayoutRecords();
  LayoutRecords(LayoutRecords&&) noexcept;
  LayoutRecords& operator=(LayoutRecords&&) noexcept;

  // The record `sections` holds, of grid size `grid` (without a fault of its list of
  // points), numbered `number`: fails on a grid too large, without coordinates, or whose
  // plan places another count of points. Returns the plan of its grid.
  const GridPlan& add(const RecordSections& sections, const GridSize& grid, std::int64_t number);

  const std::vector<GridPlan>& grids() const;
  // The layout of the records added; fails on a conflict. The records' keys are given up.
  Layout plan();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The layout of the records added to `records`, as plain data.
NetcdfDescription describe_records(LayoutRecords& records);

}  // namespace dovix
