/*
 * Takes one record through splitting, grid size, listing, and then a GRIB copy, value unpacking or
 * both, as the options ask. work_on_record drives the steps and gathers in a RecordOutcome what
 * status_after later folds into the exit status. The predicates dumps_values and needs_values
 * decide both how much record_need has the loop read and how far work_on_record goes, so the two
 * have to stay in agreement: values must not be unpacked from a record read for its headers.
 */
#include "driver/record_work.h"

#include <new>

#include "decode/grid/grid_limit.h"
#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/unpack.h"
#include "driver/failure.h"
#include "dump/binary_dump.h"
#include "dump/grib_copy.h"
#include "dump/ieee_dump.h"
#include "dump/text_dump.h"
#include "grib/record_read/record_sections.h"
#include "inventory/inventory_lines.h"
#include "inventory/matlab_listing.h"
#include "inventory/very_verbose.h"

namespace dovix {

namespace {

// A quasi-regular grid whose PL list gives no point count is a malformed record.
void report_grid_fault(const GridSize& grid, std::int64_t record_number) {
  switch (grid.fault) {
    case GridFault::pl_list_past_gds:
      fail(Failure::pl_list_past_gds, static_cast<long long>(record_number));
    case GridFault::pl_list_empty:
      fail(Failure::pl_list_empty, static_cast<long long>(record_number));
    case GridFault::none:
      break;
  }
}

bool dumps_values(const RunOptions& options) {
  return options.dump_selection_active() && options.dump_format != dump_grib;
}

bool needs_values(const RunOptions& options) {
  // Relies on the order of the InventoryMode enumerators: a mode placed after inventory_verbose
  // makes every record be unpacked, even without a dump.
  return dumps_values(options) || options.inventory_mode > inventory_verbose;
}

void print_listing(const RunOptions& options, std::FILE* out, const RecordSections& sections,
                   const FoundRecord& record, const GridSize& grid) {
  const InventoryMode mode = options.inventory_mode;
  if (mode == inventory_regular || mode == inventory_short) {
    print_inventory_line(out, sections, record.number, record.position, mode);
  }
  // The ranges overlap on purpose: a mode above inventory_verbose gets the verbose lines and the
  // grid summary as well, with the Matlab listing between them for its own mode.
  if (mode > inventory_regular) {
    print_verbose_lines(out, sections, record.number, record.position, grid);
  }
  if (mode == inventory_matlab_verbose) {
    print_matlab_listing(out, sections, record.number, record.position, grid);
  }
  if (mode > inventory_verbose) print_grid_summary(out, sections, grid);
}

}  // namespace

void write_value_dump(const RunOptions& options, std::FILE* dump, const std::vector<float>& values,
                      const GridSize& grid) {
  switch (options.dump_format) {
    case dump_binary:
      write_binary_dump(dump, values.data(), grid, options.dump_headers, options.write_grid_size);
      break;
    case dump_ieee:
      wrtieee(values.data(), grid.nxny, options.dump_headers, dump);
      break;
    case dump_text:
      write_text_dump(dump, values.data(), grid, options.dump_headers);
      break;
    // Formats that dump no values, such as dump_grib, write nothing here.
    default:
      break;
  }
}

// Folded over the records in turn: 0 becomes 15 on a disagreeing grid, a refused record makes that
// 8, and a later disagreement leaves the 8, as the status is no longer status_ok.
int status_after(int status, const RecordOutcome& outcome) {
  if (outcome.values_refused) return status_failure;
  if (outcome.grid_disagrees && status == status_ok) return status_grid_mismatch;
  return status;
}

RecordNeed record_need(const RunOptions& options) {
  // Without a dump or value work only the headers, the bitmap and the end section of a
  // large record are read: the listings and the grid size look at nothing else.
  if (needs_values(options)) return RecordNeed::values;
  return options.dump_selection_active() ? RecordNeed::octets : RecordNeed::headers;
}

RecordOutcome work_on_record(const RunOptions& options, const FoundRecord& record,
                             const RecordStreams& streams, std::vector<float>& values) {
  const SplitResult split = split_grib(record.view.octets, record.length, record.view.available);
  if (!split.ok) {
    fail(Failure::missing_end_section, split.found[0], split.found[1], split.found[2],
         split.found[3]);
  }
  const RecordSections& sections = split.sections;
  RecordOutcome outcome;

  const GridSize grid = grid_size(sections, coded_values(sections), record.number, streams.report);
  // Checked before the listing, so a record with a faulty PL list fails without a line of its own.
  report_grid_fault(grid, record.number);
  outcome.grid_disagrees = grid.disagrees;
  print_listing(options, streams.out, sections, record, grid);

  // The copy takes the sections as they are and is written before any unpacking, so a packing that
  // is refused later does not hold it back.
  if (options.dump_selection_active() && options.dump_format == dump_grib) {
    write_grib_copy(streams.dump, sections);
    outcome.dumped = true;
  }
  if (!needs_values(options)) return outcome;

  // The limit binds just the records whose values are needed; a larger grid can still be listed or
  // copied. It is tested before unpack_values is asked for that many points.
  if (grid.nxny > max_grid_points) {
    fail(Failure::grid_too_large, static_cast<long long>(record.number),
         static_cast<long long>(grid.nxny));
  }
  DecodeOutcome decoded;
  try {
    decoded = unpack_values(sections, grid.nxny, grid.present, values);
  } catch (const std::bad_alloc&) {
    fail(Failure::memory_problems);
  }
  const auto number = static_cast<long long>(record.number);
  if (decoded.kind == DecodeOutcome::Kind::malformed) {
    fail(Failure::bad_data_section, number, decoded.problem.c_str());
  }
  // A refused packing still gets its place in the listing, with the reason where the summary would
  // stand.
  if (options.inventory_mode > inventory_verbose) {
    if (decoded.ok()) {
      print_value_summary(streams.out, sections, values.data(),
                          static_cast<std::int64_t>(values.size()));
    } else {
      std::fprintf(streams.out, "  values not decoded: %s\n", decoded.problem.c_str());
    }
  }
  if (!decoded.ok()) {
    // With a value dump the refusal ends the run. Otherwise the same message goes to the report
    // stream, the work goes on, and values_refused carries the failure to the exit status.
    if (dumps_values(options)) fail(Failure::values_not_decoded, number, decoded.problem.c_str());
    std::fputs(
        failure_message(Failure::values_not_decoded, number, decoded.problem.c_str()).c_str(),
        streams.report);
    outcome.values_refused = true;
  } else if (dumps_values(options)) {
    if (streams.dump) write_value_dump(options, streams.dump, values, grid);
    // Set with or without a dump stream: a caller that dumps later needs this grid together with
    // `values` for write_value_dump.
    outcome.dumped = true;
    outcome.grid = grid;
  }
  if (options.inventory_mode > inventory_regular) end_verbose_block(streams.out);
  return outcome;
}

}  // namespace dovix
