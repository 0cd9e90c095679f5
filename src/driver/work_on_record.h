#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "driver/run_options.h"
#include "dump/dump_block.h"
#include "dump/dump_writer.h"
#include "grib/record_read/record_loader.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// Where one record's work writes its listing and its reports.
class Progress;

struct RecordStreams {
  std::FILE* out;
  std::FILE* report;
  // The status line on a terminal, cleared before a record's output (null: none).
  Progress* progress = nullptr;
};

// One record as the loop found and read it.
struct FoundRecord {
  std::int64_t number = 0;
  std::int64_t position = 0;
  std::int64_t length = 0;
  RecordView view;
  // The reports of the records the search passed over as broken before this one: written
  // to the report stream ahead of anything of this record.
  std::string reports;
};

struct RecordOutcome {
  bool grid_disagrees = false;
  bool values_refused = false;  // a packing that is not decoded: the run ends with 8
};

// Gives a record's value array its room before the values are decoded into it. The
// threaded loop has the pages of a new array touched for the first time by every free
// worker at once.
class ValueRoom {
 public:
  virtual ~ValueRoom() = default;
  // Leaves `values` with room for `count` values; what it held before need not stay.
  // Throws std::bad_alloc when memory runs out.
  virtual void make_room(std::vector<float>& values, std::int64_t count) = 0;
};

// Whether the record passes the clauses of -w (all of them; true without -w).
bool record_selected(const RunOptions& options, const RecordSections& sections,
                     const GridSize& grid, const FoundRecord& record);

// The run's exit status after a record with `outcome`, `status` before it: a refused
// record's 8 outranks the 15 of a grid-size report.
int status_after(int status, const RecordOutcome& outcome);

// What the loop must read of each record for the work `options` ask for.
RecordNeed record_need(const RunOptions& options);

// Splits the record, checks its grid size, prints its listing, and unpacks it as
// `options` ask. With a dump `writer` (null without a dump selection) it makes the
// record's `block`: a copy of the record at once, before anything can fail, or the block
// of its values once they are decoded (then left in `values`, which the block points
// into). The caller writes the block, also when the record fails after making it. A
// record whose packing is refused is listed with a message on the report stream
// (values_refused), and ends a value dump before anything of it is made. `values` is the
// value array, kept from record to record for its room; `room`, when not null, makes
// that room before the values are decoded. A failure throws RunFailure; what the record
// wrote before it stays written.
RecordOutcome work_on_record(const RunOptions& options, const DumpWriter* writer,
                             const FoundRecord& record, const RecordStreams& streams,
                             std::vector<float>& values, DumpBlock& block,
                             ValueRoom* room = nullptr);

}  // namespace dovix
