#include "driver/record_loop.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/dump_template.h"
#include "driver/failure.h"
#include "driver/file_closer.h"
#include "driver/netcdf_run.h"
#include "driver/parallel/held_output.h"
#include "driver/parallel/parallel_loop.h"
#include "driver/parallel/thread_count.h"
#include "driver/progress.h"
#include "driver/same_file.h"
#include "driver/search_report.h"
#include "driver/selection/position_list.h"
#include "driver/selection/record_source.h"
#include "driver/work_on_record.h"
#include "driver/worker_inputs.h"
#include "dump/dump_block.h"
#include "dump/dump_sink.h"
#include "dump/make_dump_writer.h"
#include "grib/input/input_reader.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

namespace {

// The values of a record go to the dump writer in pieces of this many, made in a room
// that stays in the cache (unless the writer works in place).
constexpr std::int64_t piece_values = 4096;

File open_dump_file(const RunOptions& options, const DumpWriter& writer) {
  if (options.dump_to_stdout()) return File(stdout);
  // Opening the GRIB file itself for the dump would truncate it (or grow it while it is
  // read, with -append); "-" is whatever standard input was opened on.
  const std::string grib = options.input_is_stdin() ? "/dev/stdin" : *options.grib_file_name;
  if (same_file(options.dump_file_name, grib)) {
    fail(Failure::dump_is_grib_file, options.dump_file_name);
  }
  const bool text = writer.text_file();
  const char* mode = options.append_dump ? (text ? "a" : "ab") : (text ? "w" : "wb");
  File dump(std::fopen(options.dump_file_name.c_str(), mode));
  if (!dump) fail(Failure::cannot_open_dump);
  return dump;
}

// The size of a regular file, or -1 (a stream, or a file whose size is unknown).
std::int64_t input_size(std::FILE* input) {
  struct stat st {};
  const int descriptor = fileno(input);
  if (descriptor < 0 || fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

RecordBuffer make_record_buffer() {
  try {
    return RecordBuffer();
  } catch (const std::bad_alloc&) {
    fail(Failure::not_enough_memory);
  }
}

// A read error looks like the end of the data to the search: a scan or listing that
// stopped on one is not complete, and is not reported as success.
void check_input(std::FILE* input, const RunOptions& options) {
  if (std::ferror(input)) fail(Failure::input_read_error, options.input_name());
}

// One record after the other in this thread, as long as the selection lasts.
int work_in_sequence(const RunOptions& options, const DumpWriter* writer, RecordSource& source,
                     RecordBuffer& buffer, const RecordStreams& streams, DumpSink* dump,
                     TemplateDumps* templates) {
  // The dump of a block: the one file, or the file of the template its keys name.
  auto dump_of = [&](const DumpBlock& b) -> DumpSink& {
    return templates ? templates->sink_for(b.target) : *dump;
  };
  int exit_status = status_ok;
  std::vector<float> values;
  FoundRecord record;
  DumpBlock block;
  std::unique_ptr<PiecesInTurn> pieces;
  try {
    if (writer) pieces = std::make_unique<PiecesInTurn>(*writer, piece_values);
  } catch (const std::bad_alloc&) {
    fail(Failure::not_enough_memory);
  }
  buffer.map_large_records();
  // A file that shrank under the mapped record: what was made of it is not written.
  auto check_octets = [&] {
    if (buffer.lost_octets()) fail(Failure::input_read_error, options.input_name());
  };
  // Under a status line a record's listing and reports are held until it is done, and the
  // line cleared before they are written, so that nothing shares its line.
  const bool hold = streams.progress && streams.progress->drawing();
  HeldOutput held;
  auto release = [&] {
    if (!hold) return;
    if (held.holds_text()) streams.progress->clear();
    held.emit(streams);
    if (!held.complete()) fail(Failure::memory_problems);
  };
  while (source.next(buffer, record)) {
    RecordOutcome outcome;
    const RecordStreams record_streams = hold ? held.streams() : streams;
    try {
      outcome = work_on_record(options, writer, record, record_streams, values, block);
    } catch (...) {
      release();
      check_octets();
      // What the record made of its block before it failed is written, as its listing is.
      if (block.present) pieces->write(block, dump_of(block));
      throw;
    }
    release();
    check_octets();
    if (block.present) pieces->write(block, dump_of(block));
    exit_status = status_after(exit_status, outcome);
    if (streams.progress) streams.progress->after_record(record.position + record.length);
  }
  return exit_status;
}

}  // namespace

int run_records(const RunOptions& options, std::FILE* input, std::FILE* list) {
  if (options.dump_format == dump_netcdf && !options.print_positions) {
    return run_netcdf(options, input, list);
  }
  InputReader reader(input);
  RecordBuffer buffer = make_record_buffer();
  std::unique_ptr<DumpWriter> writer;
  File dump;
  // The blocks go to the dump file's descriptor, not through its stream, which only opens
  // and closes the file. Held octets are written out when the sink goes, before the
  // stream closes, also when the run ends on a failure.
  std::unique_ptr<DumpSink> sink;
  // -ppos with -netcdf lists the positions and writes no file: a netCDF file is never
  // left empty.
  std::unique_ptr<TemplateDumps> templates;
  if (options.dump_selection_active() && options.dump_format != dump_netcdf) {
    writer = make_dump_writer(options.dump_format, options.dump_headers, options.write_grid_size);
    if (options.dump_by_keys) {
      templates = std::make_unique<TemplateDumps>(options, *writer);
    } else {
      dump = open_dump_file(options, *writer);
      try {
        sink = std::make_unique<DumpSink>(fileno(dump.get()));
      } catch (const std::bad_alloc&) {
        fail(Failure::not_enough_memory);
      }
    }
  }

  if (options.print_positions) {
    SearchNotes notes;
    const std::int64_t broken =
        print_positions(reader, options.start_position, buffer, stdout, stderr, notes);
    check_input(input, options);
    if (broken > 0) std::fputs(compressed_hint(input, options).c_str(), stderr);
    report_search(notes, options);
    return broken > 0 ? status_failure : status_ok;
  }

  RecordSource source(options, reader, list);
  source.skip_to_dump_record(buffer);

  // With the dump on standard output the listing goes to standard error beside the
  // reports, so that the dump reaches its reader unmixed.
  // A long run on a terminal shows how far it is (never on a pipe or a file).
  Progress progress(stderr, !options.quiet, input_size(input));
  const RecordStreams streams{options.dump_to_stdout() ? stderr : stdout, stderr, &progress};
  const int threads = worker_threads(options);
  std::vector<File> worker_inputs;
  int exit_status = status_ok;
  if (threads > 1) {
    worker_inputs = open_worker_inputs(options, input, threads);
    std::vector<std::FILE*> streams_of_workers;
    for (const File& file : worker_inputs) streams_of_workers.push_back(file.get());
    exit_status = work_in_parallel(options, writer.get(), source, streams, sink.get(), threads,
                                   streams_of_workers);
  } else {
    exit_status = work_in_sequence(options, writer.get(), source, buffer, streams, sink.get(),
                                   templates.get());
  }
  const bool blocks_written = !sink || sink->flush();

  check_input(input, options);
  for (const File& file : worker_inputs) check_input(file.get(), options);
  // A dump whose blocks could not all be written (a full disk) is reported.
  if (dump && (!blocks_written || std::fflush(dump.get()) != 0 || std::ferror(dump.get()))) {
    fail(Failure::dump_write_error, options.dump_file_name);
  }
  if (dump && dump.get() != stdout && std::fclose(dump.release()) != 0) {
    fail(Failure::dump_write_error, options.dump_file_name);
  }
  if (templates) templates->finish(stderr);
  // Last, after every record's output: the broken records after the last record, and
  // what the search met besides records. A run that passed over a broken record failed.
  std::fputs(source.take_reports().c_str(), stderr);
  if (source.broken_records() > 0) {
    std::fputs(compressed_hint(input, options).c_str(), stderr);
    exit_status = status_failure;
  }
  report_search(source.notes(), options);
  return exit_status;
}

}  // namespace dovix
