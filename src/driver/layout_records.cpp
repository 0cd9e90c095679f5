/*
 * Gathers record by record what the netCDF layout needs, then plans it in one go. Each record
 * added becomes its field keys plus an index into a shared list of grid plans, so that list only
 * grows and keeps its order. All records are added before the layout is planned; planning empties
 * the record list but leaves the grids readable.
 */
#include "driver/layout_records.h"

#include <map>
#include <string>
#include <utility>

#include "decode/grid/grid_limit.h"
#include "driver/failure.h"
#include "geometry/grid_geometry.h"
#include "netcdf/describe_layout.h"
#include "netcdf/field_keys.h"
#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"

namespace dovix {

void check_grid_list(const GridSize& grid, std::int64_t number) {
  if (grid.fault != GridFault::none) {
    fail(grid.fault == GridFault::pl_list_past_gds ? Failure::pl_list_past_gds
                                                   : Failure::pl_list_empty,
         static_cast<long long>(number));
  }
}

struct LayoutRecords::State {
  // Maps the octets that place a grid's points to its index in `grids`; an index stays right when
  // the vector reallocates.
  std::map<std::string, std::size_t> grid_of_gds;
  std::vector<GridPlan> grids;
  std::vector<LayoutRecord> records;
};

LayoutRecords::LayoutRecords() : state_(std::make_unique<State>()) {}
LayoutRecords::~LayoutRecords() = default;
LayoutRecords::LayoutRecords(LayoutRecords&&) noexcept = default;
LayoutRecords& LayoutRecords::operator=(LayoutRecords&&) noexcept = default;

const std::vector<GridPlan>& LayoutRecords::grids() const {
  return state_->grids;
}

// The returned reference lasts only until a later call plans a new grid, since that push_back may
// move the list.
const GridPlan& LayoutRecords::add(const RecordSections& sections, const GridSize& grid,
                                   std::int64_t number) {
  const auto n = static_cast<long long>(number);
  if (grid.nxny > max_grid_points) {
    fail(Failure::grid_too_large, n, static_cast<long long>(grid.nxny));
  }
  // Grids whose points are equal share one: keyed on the octets that place the points, not
  // on the PV list beside them.
  const std::string gds = grid_point_octets(sections.gds, sections.gds_length);
  auto found = state_->grid_of_gds.find(gds);
  if (found == state_->grid_of_gds.end()) {
    GridPlan grid_plan;
    GridRefusal refusal;
    if (!plan_grid(sections, grid.nxny, grid_plan, refusal)) {
      fail(refusal.bad_values ? Failure::bad_grid_description : Failure::no_coordinates, n,
           refusal.what);
    }
    // The size before the push_back is the new grid's index: with two grids held, the third gets
    // 2.
    found = state_->grid_of_gds.emplace(gds, state_->grids.size()).first;
    state_->grids.push_back(std::move(grid_plan));
  }
  const GridPlan& grid_plan = state_->grids[found->second];
  // Checked for a grid found in the map too, as nxny comes from this record and not from the plan.
  if (grid_plan.nx * grid_plan.ny != grid.nxny) {
    fail(Failure::netcdf_points_mismatch, n, static_cast<long long>(grid.nxny),
         static_cast<long long>(grid_plan.nx * grid_plan.ny));
  }
  state_->records.push_back({field_keys(sections, grid), found->second, number});
  return grid_plan;
}

Layout LayoutRecords::plan() {
  std::vector<GridShape> shapes;
  // Same order as the grids, so that each record's grid index also picks its shape.
  for (const GridPlan& grid : state_->grids) shapes.push_back(grid.shape);
  Layout layout;
  try {
    layout = plan_layout(state_->records, shapes);
  } catch (const LayoutConflict& conflict) {
    fail(Failure::netcdf_layout, conflict.what());
  }
  // The keys of every record are in the layout's variables now.
  std::vector<LayoutRecord>().swap(state_->records);
  return layout;
}

NetcdfDescription describe_records(LayoutRecords& records) {
  // Planned first; the grids read next outlast the records it gives up.
  const Layout layout = records.plan();
  return describe_layout(layout, records.grids());
}

}  // namespace dovix
