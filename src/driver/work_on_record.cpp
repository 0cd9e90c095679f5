#include "driver/work_on_record.h"

#include <memory>
#include <new>
#include <string>

#include "decode/grid/grid_limit.h"
#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "driver/dump_template.h"
#include "driver/failure.h"
#include "driver/record_steps.h"
#include "dump/csv_dump.h"
#include "geometry/grid_area.h"
#include "geometry/grid_geometry.h"
#include "geometry/nearest_point.h"
#include "grib/record_read/record_sections.h"
#include "identity/key_selection.h"
#include "identity/record_identity.h"
#include "inventory/inventory_lines.h"
#include "inventory/json_listing.h"
#include "inventory/matlab_listing.h"
#include "inventory/very_verbose.h"

namespace dovix {

namespace {

// ":lat=LAT:lon=LON:val=VALUE" for the point nearest to each -at place.
std::string at_places_text(const RunOptions& options, const RecordSections& sections,
                           const GridSize& grid, const GridGeometry& geometry, std::int64_t number,
                           std::vector<float>& room) {
  std::string text;
  for (const AtPlace& place : options.at_places) {
    const std::int64_t n = nearest_point(geometry, place.lat, place.lon);
    if (n < 0) fail(Failure::no_coordinates, number, "a grid of no point on the Earth");
    double lat = 0;
    double lon = 0;
    point_coordinates(geometry, n, 1, &lat, &lon);
    // A place off the grid's area has no value there: the nearest point may lie half the
    // Earth away.
    const bool inside = place_in_grid_area(geometry, place.lat, place.lon);
    const float value = inside ? unpack_point(sections, grid, number, n, room) : 0.0f;
    char buffer[24];
    text += ":lat=";
    text.append(buffer, static_cast<std::size_t>(degrees_text(lat, buffer)));
    text += ":lon=";
    text.append(buffer, static_cast<std::size_t>(degrees_text(lon, buffer)));
    text += ":val=";
    const int length = inside ? value_text(value, buffer) : 0;
    if (!inside) {
      text += "outside";
    } else if (length == 0) {
      text += "missing";
    } else {
      text.append(buffer, static_cast<std::size_t>(length));
    }
  }
  return text;
}

bool dumps_values(const RunOptions& options) {
  return options.dump_selection_active() && options.dump_format != dump_grib;
}

bool needs_values(const RunOptions& options) {
  return dumps_values(options) || options.inventory_mode > inventory_verbose;
}

// Starts the record's block: its description, and the header the writer makes of it.
void open_block(const DumpWriter& writer, const FoundRecord& record, const RecordSections& sections,
                const GridSize& grid, std::shared_ptr<const GridGeometry> geometry,
                DumpBlock& block) {
  block.present = true;
  block.record = DumpRecord{record.number, record.position, &sections, grid, std::move(geometry)};
  writer.header(block.record, block.header);
  writer.trailer(block.record, block.trailer);
  block.record.sections = nullptr;  // the octets may be gone when the block is written
}

void print_listing(const RunOptions& options, std::FILE* out, const RecordSections& sections,
                   const FoundRecord& record, const GridSize& grid, const std::string& at_text) {
  const InventoryMode mode = options.inventory_mode;
  const ParameterNaming naming = options.naming();
  if (mode == inventory_regular || mode == inventory_short) {
    print_inventory_line(out, sections, record.number, record.position, mode, naming,
                         at_text.c_str());
  }
  if (mode > inventory_regular) {
    print_verbose_lines(out, sections, record.number, record.position, grid, naming);
  }
  if (mode == inventory_matlab_verbose) {
    print_matlab_listing(out, sections, record.number, record.position, grid, naming);
  }
  if (mode == inventory_json)
    print_json_record(out, sections, grid, record.number, record.position);
  if (mode > inventory_verbose) print_grid_summary(out, sections, grid);
}

}  // namespace

bool record_selected(const RunOptions& options, const RecordSections& sections,
                     const GridSize& grid, const FoundRecord& record) {
  // Kept from record to record for its room.
  thread_local RecordKeys keys;
  record_identity(sections, grid, record.number, record.position, keys);
  return keys_pass(keys, options.where);
}

int status_after(int status, const RecordOutcome& outcome) {
  if (outcome.values_refused) return status_failure;
  if (outcome.grid_disagrees && status == status_ok) return status_grid_mismatch;
  return status;
}

RecordNeed record_need(const RunOptions& options) {
  if (needs_values(options)) return RecordNeed::values;
  // -at with listings alone reads the headers and each place's packed value.
  if (!options.at_places.empty()) {
    return options.dump_selection_active() ? RecordNeed::values : RecordNeed::points;
  }
  // Without a dump or value work only the headers, the bitmap and the end section of a
  // large record are read: the listings and the grid size look at nothing else.
  // The -json keys of second-order packing look at the whole BDS.
  return options.dump_selection_active() || options.inventory_mode == inventory_json
             ? RecordNeed::octets
             : RecordNeed::headers;
}

RecordOutcome work_on_record(const RunOptions& options, const DumpWriter* writer,
                             const FoundRecord& record, const RecordStreams& streams,
                             std::vector<float>& values, DumpBlock& block, ValueRoom* room) {
  block.clear();
  // The broken records the search passed over before this one, in their order.
  if (!record.reports.empty()) std::fputs(record.reports.c_str(), streams.report);
  const RecordSections sections =
      split_record(record.view.octets, record.length, record.view.available);
  RecordOutcome outcome;

  const CodedValues coded = coded_values(sections);
  // A record that -w does not select is passed over as if it were not there: its grid
  // check is reported only once it is selected.
  if (!options.where.empty() &&
      !record_selected(options, sections,
                       checked_grid_size(sections, coded, record.number, nullptr), record)) {
    return outcome;
  }
  const GridSize grid = checked_grid_size(sections, coded, record.number, streams.report);
  outcome.grid_disagrees = grid.disagrees;
  std::shared_ptr<const GridGeometry> geometry;
  const bool dumps_coordinates = writer && writer->takes_coordinates();
  if (dumps_coordinates || !options.at_places.empty()) {
    // The values are needed too: a grid too large for them places no point either.
    if (grid.nxny > max_grid_points) fail(Failure::grid_too_large, record.number, grid.nxny);
    geometry = std::make_shared<const GridGeometry>(
        record_geometry(sections, grid, coded.count, record.number));
  }
  std::string at_text;
  if (!options.at_places.empty()) {
    at_text = at_places_text(options, sections, grid, *geometry, record.number, values);
  }
  print_listing(options, streams.out, sections, record, grid, at_text);

  const bool by_template = writer && options.dump_by_keys;
  if (writer && !writer->takes_values()) {
    // The file is named before the block stands: a record that names none writes nothing.
    std::string target = by_template ? expand_dump_template(options.dump_file_name, sections, grid,
                                                            record.number, record.position)
                                     : std::string();
    open_block(*writer, record, sections, grid, nullptr, block);
    block.target = std::move(target);
  }
  if (!needs_values(options)) return outcome;

  if (grid.nxny > max_grid_points) {
    fail(Failure::grid_too_large, record.number, grid.nxny);
  }
  try {
    if (room && grid.nxny > 0) room->make_room(values, grid.nxny);
  } catch (const std::bad_alloc&) {
    fail(Failure::memory_problems);
  }
  const std::int64_t number = record.number;
  const DecodeOutcome decoded = unpack_record(sections, grid, number, values);
  if (options.inventory_mode > inventory_verbose) {
    if (decoded.ok()) {
      print_value_summary(streams.out, sections, values.data(),
                          static_cast<std::int64_t>(values.size()));
    } else {
      std::fprintf(streams.out, "  values not decoded: %s\n", decoded.problem.c_str());
    }
  }
  if (!decoded.ok()) {
    if (dumps_values(options)) fail(Failure::values_not_decoded, number, decoded.problem);
    std::fputs(failure_message(Failure::values_not_decoded, number, decoded.problem).c_str(),
               streams.report);
    outcome.values_refused = true;
  } else if (writer && writer->takes_values()) {
    std::string target = by_template ? expand_dump_template(options.dump_file_name, sections, grid,
                                                            record.number, record.position)
                                     : std::string();
    open_block(*writer, record, sections, grid, dumps_coordinates ? geometry : nullptr, block);
    block.target = std::move(target);
    block.values = values.data();
  }
  if (options.inventory_mode > inventory_regular) end_verbose_block(streams.out);
  return outcome;
}

}  // namespace dovix
