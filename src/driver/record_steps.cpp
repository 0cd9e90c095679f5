/*
 * Each step hands the record to a decoder or geometry function and turns the fault it gives back
 * into a RunFailure, so callers go on with usable results alone. split_record comes first, as the
 * others work from its sections; checked_grid_size then gives the grid that record_geometry,
 * unpack_record and unpack_point take. The unpacking steps also turn a failed allocation into a
 * RunFailure.
 */
#include "driver/record_steps.h"

#include <new>
#include <string>

#include "decode/packing/unpack.h"
#include "decode/packing/value_at_point.h"
#include "driver/failure.h"
#include "geometry/grid_geometry.h"

namespace dovix {

RecordSections split_record(const unsigned char* octets, std::int64_t length,
                            std::int64_t available) {
  const SplitResult split = split_grib(octets, length, available);
  if (!split.ok) {
    fail(Failure::missing_end_section, split.found[0], split.found[1], split.found[2],
         split.found[3]);
  }
  return split.sections;
}

GridSize checked_grid_size(const RecordSections& sections, const CodedValues& coded,
                           std::int64_t number, std::FILE* report) {
  GridSize grid = grid_size(sections, coded, number, report);
  // A quasi-regular grid whose PL list gives no point count is a malformed record.
  switch (grid.fault) {
    // The failing cases need no break, because fail throws and control never reaches the next
    // label.
    case GridFault::pl_list_past_gds:
      fail(Failure::pl_list_past_gds, number);
    case GridFault::pl_list_empty:
      fail(Failure::pl_list_empty, number);
    case GridFault::none:
      break;
  }
  return grid;
}

GridGeometry record_geometry(const RecordSections& sections, const GridSize& grid,
                             std::int64_t coded, std::int64_t number) {
  // A PL list of more points than the record holds values pairs points with no value.
  if (grid.quasi_regular && grid.disagrees && coded >= 0) {
    // Points without a coded value count as held, so the test comes down to coded < present. With
    // nxny 100, present 90 and coded 80, held is 80 + 10 = 90 and the record fails; with coded 90
    // it is 100 and passes. A negative coded skips the test.
    const std::int64_t held = coded + (grid.nxny - grid.present);
    if (held < grid.nxny) {
      fail(Failure::bad_grid_description, number,
           "the PL list holds " + std::to_string(grid.nxny) + " points for " +
               std::to_string(held) + " values");
    }
  }
  GeometryOutcome geometry = grid_geometry(sections.gds, sections.gds_length, grid.nxny);
  switch (geometry.fault) {
    case GeometryFault::no_coordinates:
      fail(Failure::no_coordinates, number, geometry.what);
    case GeometryFault::bad_grid:
      fail(Failure::bad_grid_description, number, geometry.what);
    case GeometryFault::none:
      break;
  }
  // A member of a local is not moved implicitly on return; without std::move it would be copied.
  return std::move(geometry.geometry);
}

DecodeOutcome unpack_record(const RecordSections& sections, const GridSize& grid,
                            std::int64_t number, std::vector<float>& values) {
  DecodeOutcome decoded;
  try {
    decoded = unpack_values(sections, grid.nxny, grid.present, values);
  } catch (const std::bad_alloc&) {
    fail(Failure::memory_problems);
  }
  // Malformed data alone ends the work here. Any other outcome that is not ok goes back to the
  // caller, who has to look at ok() before using `values`.
  if (decoded.kind == DecodeOutcome::Kind::malformed) {
    fail(Failure::bad_data_section, number, decoded.problem);
  }
  return decoded;
}

float unpack_point(const RecordSections& sections, const GridSize& grid, std::int64_t number,
                   std::int64_t point, std::vector<float>& room) {
  float value = 0;
  DecodeOutcome decoded;
  try {
    decoded = unpack_value_at(sections, grid.nxny, grid.present, point, room, value);
  } catch (const std::bad_alloc&) {
    fail(Failure::memory_problems);
  }
  if (decoded.kind == DecodeOutcome::Kind::malformed) {
    fail(Failure::bad_data_section, number, decoded.problem);
  }
  // Unlike unpack_record, a refused packing fails here too: a bare float could not tell the caller
  // that the 0 it started with was never replaced.
  if (!decoded.ok()) fail(Failure::values_not_decoded, number, decoded.problem);
  return value;
}

}  // namespace dovix
