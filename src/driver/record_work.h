#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "decode/grid/grid_size.h"
#include "driver/run_options.h"
#include "geometry/grid_layout.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// Where one record's work writes: its listing, its grid-size report and its dump block.
struct RecordStreams {
  std::FILE* out;
  std::FILE* report;
  std::FILE* dump;  // null without a dump selection
};

// One record as the loop found and read it.
struct FoundRecord {
  std::int64_t number = 0;
  std::int64_t position = 0;
  std::int64_t length = 0;
  RecordView view;
};

struct RecordOutcome {
  bool grid_disagrees = false;
  bool dumped = false;
  GridSize grid;                // of a record whose values were dumped
  GridGeometry geometry;        // of a record whose values are left for a -csv dump
  bool values_refused = false;  // a packing that is not decoded: the run ends with 8
};

// The run's exit status after a record with `outcome`, `status` before it: a refused
// record's 8 outranks the 15 of a grid-size report.
int status_after(int status, const RecordOutcome& outcome);

// What the loop must read of each record for the work `options` ask for.
RecordNeed record_need(const RunOptions& options);

// Splits the record, checks its grid size, prints its listing, copies or unpacks and dumps
// it as `options` ask. A record whose packing is refused is listed with a message on the
// report stream (values_refused), and ends a value dump before anything of it is written. `values`
// is the value array, kept from record to record for its room. A failure throws RunFailure; what
// the record wrote before it stays written.
// With no dump stream in `streams` the values are left in `values` for the caller to dump
// with write_value_dump.
RecordOutcome work_on_record(const RunOptions& options, const FoundRecord& record,
                             const RecordStreams& streams, std::vector<float>& values);

// Writes the dump of a record's decoded values in the format `options` ask for.
void write_value_dump(const RunOptions& options, std::FILE* dump, const std::vector<float>& values,
                      const GridSize& grid);

}  // namespace dovix
