#include "driver/netcdf_run.h"

#include <sys/stat.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/unpack.h"
#include "driver/failure.h"
#include "driver/file_closer.h"
#include "driver/layout_records.h"
#include "driver/parallel/thread_count.h"
#include "driver/progress.h"
#include "driver/record_steps.h"
#include "driver/same_file.h"
#include "driver/search_report.h"
#include "driver/selection/record_source.h"
#include "driver/temporary_file.h"
#include "driver/worker_inputs.h"
#include "geometry/grid_geometry.h"
#include "grib/input/input_reader.h"
#include "grib/record_read/record_loader.h"
#include "grib/record_read/record_sections.h"
#include "inventory/inventory_lines.h"
#include "netcdf/chunk_filter.h"
#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"
#include "netcdf/netcdf_output.h"

namespace dovix {

namespace {

// A record of the first pass, as the second pass reads it again.
struct PlannedRecord {
  std::int64_t number = 0;
  std::int64_t position = 0;
  std::int64_t length = 0;
  std::int64_t points = 0;
  std::int64_t present = 0;  // the points the bitmap does not mark missing
  bool columns_first = false;
  std::int64_t nx = 0, ny = 0;
};

struct Plan {
  std::vector<PlannedRecord> records;
  LayoutRecords layout;  // the keys and grids of the records
  SearchNotes notes;     // what the search met besides records, reported at the end
  int exit_status = status_ok;
  std::int64_t broken = 0;  // records passed over: their octets do not frame them
};

// The first pass: the headers of every selected record, its listing line, its grid.
Plan scan_records(const RunOptions& options, InputReader& reader, std::FILE* list) {
  RecordSource source(options, reader, list);
  RecordBuffer buffer;
  source.skip_to_dump_record(buffer);
  Plan plan;
  FoundRecord record;
  const bool one_record =
      options.select_mode == select_record || options.select_mode == select_position;
  while ((!one_record || plan.records.empty()) && source.locate(buffer, record)) {
    std::fputs(record.reports.c_str(), stderr);
    // Only the headers: the values are read again, by the workers, in the second pass.
    try {
      record.view =
          load_record(reader, buffer, record.position, record.length, RecordNeed::headers);
    } catch (const std::bad_alloc&) {
      fail(Failure::ran_out_of_memory);
    }
    if (record.view.available < record.length && reader.read_failed()) {
      fail(Failure::input_read_error, options.input_name().c_str());
    }
    const RecordSections sections =
        split_record(record.view.octets, record.length, record.view.available);
    // Records -w does not select are not in the file.
    if (!options.where.empty() &&
        !record_selected(options, sections,
                         grid_size(sections, coded_values(sections), record.number, nullptr),
                         record)) {
      continue;
    }
    const GridSize grid = grid_size(sections, coded_values(sections), record.number, stderr);
    check_grid_list(grid, record.number);
    if (grid.disagrees) plan.exit_status = status_grid_mismatch;
    if (options.inventory_mode == inventory_regular || options.inventory_mode == inventory_short) {
      print_inventory_line(stdout, sections, record.number, record.position, options.inventory_mode,
                           options.naming());
    }
    const GridPlan& grid_plan = plan.layout.add(sections, grid, record.number);
    plan.records.push_back({record.number, record.position, record.length, grid.nxny, grid.present,
                            grid_plan.columns_first, grid_plan.nx, grid_plan.ny});
  }
  if (reader.read_failed()) fail(Failure::input_read_error, options.input_name().c_str());
  // The file holds every record that is whole; the run fails after it is kept.
  std::fputs(source.take_reports().c_str(), stderr);
  plan.broken = source.broken_records();
  if (plan.broken > 0) plan.exit_status = status_failure;
  plan.notes = source.notes();
  return plan;
}

void check_target(const RunOptions& options) {
  const std::string& target = options.dump_file_name;
  const std::string grib = options.input_is_stdin() ? "/dev/stdin" : *options.grib_file_name;
  if (same_file(target, grib)) fail(Failure::dump_is_grib_file, target.c_str());
  struct stat status {};
  // A device or a folder would be replaced by the rename.
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    fail(Failure::netcdf_bad_target, target.c_str(), "not a regular file");
  }
}

// One decoded field on its way to the file.
struct Slot {
  std::size_t record = 0;  // the planned record it holds or will hold
  bool ready = false;
  std::vector<float> values;
  FilteredChunk chunk;  // the values' chunk, where the workers filter it
  std::optional<RunFailure> failure;
  std::optional<std::string> filter_error;  // a NetcdfError of the filter
};

// Reads and decodes planned records into slots, in order of the plan, while the writer
// writes them out in that order; workers + 2 fields are held, one a slot. With
// `filters`, each worker filters its field into the slot's chunk too (the deflate is the
// slow part of a compressed file, and so is spread over the workers).
class FieldPipeline {
 public:
  FieldPipeline(const Plan& plan, int workers, std::vector<InputReader*> readers,
                const std::string& input_name, std::optional<NetcdfCompression> filters)
      : plan_(plan),
        slots_(static_cast<std::size_t>(workers + 2)),
        readers_(std::move(readers)),
        input_name_(input_name),
        filters_(filters) {
    for (std::size_t s = 0; s < slots_.size(); ++s) slots_[s].record = s;
    for (int w = 0; w < workers; ++w) threads_.emplace_back([this, w] { work(w); });
  }
  ~FieldPipeline() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // The values (and chunk) of planned record `r`, which stay valid until release(r).
  const Slot& take(std::size_t r) {
    Slot& slot = slots_[r % slots_.size()];
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slot.record == r && slot.ready; });
    if (slot.failure) throw *slot.failure;
    if (slot.filter_error) throw NetcdfError(*slot.filter_error);
    return slot;
  }
  void release(std::size_t r) {
    Slot& slot = slots_[r % slots_.size()];
    {
      std::lock_guard lock(mutex_);
      slot.ready = false;
      slot.record = r + slots_.size();
    }
    changed_.notify_all();
  }

 private:
  // Each worker decodes straight into the slot of its record, once the writer is done
  // with the record before it in that slot.
  void work(int w) {
    RecordBuffer buffer;
    // Large records are mapped from the page cache, each worker's under a guard of its own.
    buffer.map_large_records();
    std::optional<ChunkFilter> filter;
    for (;;) {
      std::size_t r = 0;
      {
        std::lock_guard lock(mutex_);
        // After a failure the records past it are never written: none is started.
        if (stop_ || failed_ || next_ >= plan_.records.size()) return;
        r = next_++;
      }
      Slot& slot = slots_[r % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || past_failure(r) || slot.record == r; });
        if (stop_ || past_failure(r)) return;
      }
      std::optional<RunFailure> failure;
      std::optional<std::string> filter_error;
      try {
        decode(*readers_[static_cast<std::size_t>(w)], buffer, plan_.records[r], slot.values);
        // A file that shrank under the mapped record: its values are not written.
        if (buffer.lost_octets()) fail(Failure::input_read_error, input_name_.c_str());
        if (filters_) {
          if (!filter) filter.emplace(*filters_);
          filter->apply(slot.values.data(), slot.values.size(), slot.chunk);
        }
      } catch (const RunFailure& f) {
        failure = f;
      } catch (const NetcdfError& e) {
        filter_error = e.what();
      } catch (const std::bad_alloc&) {
        failure = RunFailure{status_failure, failure_message(Failure::memory_problems)};
      }
      {
        std::lock_guard lock(mutex_);
        slot.failure = failure;
        slot.filter_error = filter_error;
        slot.ready = true;
        if ((failure || filter_error) && (!failed_ || r < *failed_)) failed_ = r;
      }
      changed_.notify_all();
    }
  }

  // With the lock held: whether planned record `r` comes after one that failed.
  bool past_failure(std::size_t r) const { return failed_ && r > *failed_; }

  static void decode(InputReader& reader, RecordBuffer& buffer, const PlannedRecord& planned,
                     std::vector<float>& values) {
    FoundRecord record;
    record.number = planned.number;
    record.position = planned.position;
    record.length = planned.length;
    record.view = load_record(reader, buffer, planned.position, planned.length, RecordNeed::values);
    const RecordSections sections =
        split_record(record.view.octets, record.length, record.view.available);
    const DecodeOutcome decoded = unpack_values(sections, planned.points, planned.present, values);
    const auto number = static_cast<long long>(planned.number);
    if (decoded.kind == DecodeOutcome::Kind::malformed) {
      fail(Failure::bad_data_section, number, decoded.problem.c_str());
    }
    if (!decoded.ok()) fail(Failure::values_not_decoded, number, decoded.problem.c_str());
    if (planned.columns_first) {
      // Stored column by column (scanning mode 0x20): the file holds rows.
      std::vector<float> rows(values.size());
      for (std::int64_t i = 0; i < planned.nx; ++i) {
        for (std::int64_t j = 0; j < planned.ny; ++j) {
          rows[static_cast<std::size_t>(j * planned.nx + i)] =
              values[static_cast<std::size_t>(i * planned.ny + j)];
        }
      }
      values.swap(rows);
    }
  }

  const Plan& plan_;
  std::vector<Slot> slots_;
  std::vector<InputReader*> readers_;
  const std::string input_name_;  // for the read error of a shrunk file
  const std::optional<NetcdfCompression> filters_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  std::optional<std::size_t> failed_;  // the earliest record known to have failed
  bool stop_ = false;
};

int netcdf_workers(const RunOptions& options, std::size_t records) {
  RunOptions decoding = options;
  decoding.inventory_mode = inventory_very_verbose;
  const int workers = worker_threads(decoding);
  return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(workers, records)));
}

std::string history_of(const RunOptions& options) {
  return "dovix " + options.input_name() + " -netcdf -o " + options.dump_file_name;
}

}  // namespace

int run_netcdf(const RunOptions& options, std::FILE* input, std::FILE* list) {
  if (!netcdf_available()) fail(Failure::netcdf_unavailable);
  if (options.append_dump) fail(Failure::netcdf_with_append);
  check_target(options);
  InputReader reader(input);
  if (reader.forward_only()) fail(Failure::netcdf_from_stream, options.input_name().c_str());

  Plan plan = scan_records(options, reader, list);
  if (plan.broken > 0) std::fputs(compressed_hint(input, options).c_str(), stderr);
  // An input without records ends here, before a file without variables is made.
  if (plan.records.empty()) {
    report_search(plan.notes, options);
    // Broken records alone make no file.
    if (plan.exit_status == status_failure) return status_failure;
  }
  const Layout layout = plan.layout.plan();

  const std::string& target = options.dump_file_name;
  TemporaryFile temporary(target);
  const NetcdfCompression compression{options.netcdf_deflate, options.netcdf_shuffle};
  try {
    NetcdfOutput output(temporary.path(), layout, plan.layout.grids(), compression,
                        history_of(options));
    const int workers = netcdf_workers(options, plan.records.size());
    // Each worker reads through a stream of its own on the file, where the file opens again
    // as the same file; else the run's one reader reads for them all.
    std::vector<File> files = open_worker_inputs(options, input, workers);
    std::vector<std::unique_ptr<InputReader>> readers;
    std::vector<InputReader*> reader_of_worker;
    for (const File& file : files) {
      readers.push_back(std::make_unique<InputReader>(file.get()));
      reader_of_worker.push_back(readers.back().get());
    }
    if (reader_of_worker.empty()) reader_of_worker.assign(1, &reader);
    {
      const bool filtered = output.takes_filtered_chunks();
      FieldPipeline pipeline(plan, static_cast<int>(reader_of_worker.size()), reader_of_worker,
                             options.input_name(),
                             filtered ? std::optional(compression) : std::nullopt);
      // A long write on a terminal shows how far it is.
      struct stat st {};
      const bool regular = fstat(fileno(input), &st) == 0 && S_ISREG(st.st_mode);
      Progress progress(stderr, !options.quiet, regular ? st.st_size : -1);
      for (std::size_t r = 0; r < plan.records.size(); ++r) {
        const Slot& slot = pipeline.take(r);
        if (filtered) {
          output.write_chunk(layout.placements[r], slot.chunk);
        } else {
          output.write_field(layout.placements[r], slot.values.data());
        }
        pipeline.release(r);
        progress.after_record(plan.records[r].position + plan.records[r].length);
      }
    }
    for (const File& file : files) {
      if (std::ferror(file.get())) fail(Failure::input_read_error, options.input_name().c_str());
    }
    output.close();
  } catch (const NetcdfError& error) {
    fail(Failure::netcdf_write_error, target.c_str(), error.what());
  }
  temporary.rename_to(target);
  // The file holds every GRIB1 record and stays; what was skipped is reported after it.
  report_search(plan.notes, options);
  return plan.exit_status;
}

}  // namespace dovix
