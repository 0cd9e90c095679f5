#include "driver/record_loop.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "driver/failure.h"
#include "driver/inventory_list.h"
#include "driver/record_search.h"
#include "driver/record_work.h"
#include "driver/same_file.h"
#include "grib/input_reader.h"
#include "grib/record_loader.h"

namespace dovix {

namespace {

constexpr int search_window = 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_dump_file(const RunOptions& options) {
  // Opening the GRIB file itself for the dump would truncate it (or grow it while it is
  // read, with -append); "-" is whatever standard input was opened on.
  const std::string grib = options.input_is_stdin() ? "/dev/stdin" : *options.grib_file_name;
  if (same_file(options.dump_file_name, grib)) {
    fail(Failure::dump_is_grib_file, options.dump_file_name.c_str());
  }
  const bool text = options.dump_format == dump_text;
  const char* mode = options.append_dump ? (text ? "a" : "ab") : (text ? "w" : "wb");
  File dump(std::fopen(options.dump_file_name.c_str(), mode));
  if (!dump) fail(Failure::cannot_open_dump);
  return dump;
}

RecordBuffer make_record_buffer() {
  try {
    return RecordBuffer();
  } catch (const std::bad_alloc&) {
    fail(Failure::not_enough_memory);
  }
}

void list_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer) {
  std::int64_t length = 0;
  for (std::int64_t number = 1;
       find_record(input, position, length, buffer.data(), search_window, number) >= 0; ++number) {
    std::printf("%lld\n", static_cast<long long>(position));
    position += length;
  }
}

// A read error looks like the end of the data to the search: a scan or listing that
// stopped on one is not complete, and is not reported as success.
void check_input(std::FILE* input, const RunOptions& options) {
  if (std::ferror(input)) fail(Failure::input_read_error, options.input_name().c_str());
}

// A stream is read once: a list line may not go back before the end of the record that
// came before it (negative positions fail as in a file, as a missing record).
void check_list_position(const InputReader& reader, std::int64_t line, std::int64_t position,
                         std::int64_t offset) {
  if (reader.forward_only() && position >= 0 && position < offset) {
    fail(Failure::list_position_behind, static_cast<long long>(line),
         static_cast<long long>(position), static_cast<long long>(offset));
  }
}

}  // namespace

int run_records(const RunOptions& options, std::FILE* input, std::FILE* list) {
  InputReader reader(input);
  RecordBuffer buffer = make_record_buffer();
  File dump;
  if (options.dump_selection_active()) dump = open_dump_file(options);

  std::int64_t record_position = options.start_position;
  std::int64_t record_number = 1;
  std::int64_t record_length = 0;
  int exit_status = status_ok;

  if (options.print_positions) {
    list_positions(reader, record_position, buffer);
    check_input(input, options);
    return status_ok;
  }

  for (std::int64_t k = 1; k < options.dump_record; ++k) {
    if (find_record(reader, record_position, record_length, buffer.data(), search_window, k) < 0) {
      check_input(input, options);
      fail(Failure::ran_out_of_data);
    }
    record_position += record_length;
  }
  if (options.dump_record > 0) record_number += options.dump_record - 1;

  const RecordNeed need = record_need(options);
  const RecordStreams streams{stdout, stderr, dump.get()};
  std::int64_t dump_count = 0;
  std::vector<float> values;
  char line[inventory_line_size];
  std::int64_t list_line = 0;

  for (;;) {
    if (dump_count == 1 &&
        (options.select_mode == select_record || options.select_mode == select_position)) {
      break;
    }
    if (options.select_mode == select_list) {
      if (!std::fgets(line, sizeof line, list)) {
        // A failed read is no end of the list.
        if (std::ferror(list)) fail(Failure::list_read_error);
        break;
      }
      ListEntry entry;
      if (!parse_list_line(line, entry)) fail(Failure::bad_list_line);
      check_list_position(reader, ++list_line, entry.record_position, record_position);
      record_number = entry.record_number;
      record_position = entry.record_position;
    }

    if (find_record(reader, record_position, record_length, buffer.data(), search_window,
                    record_number) < 0) {
      if (options.select_mode == select_scan) break;
      check_input(input, options);
      fail(Failure::missing_record);
    }

    FoundRecord record{record_number, record_position, record_length, {}};
    try {
      record.view = load_record(reader, buffer, record_position, record_length, need);
    } catch (const std::bad_alloc&) {
      fail(Failure::ran_out_of_memory);
    }
    // A record cut short by a failed read is a read error, not a cut record.
    if (record.view.available < record_length) check_input(input, options);
    const RecordOutcome outcome = work_on_record(options, record, streams, values);
    // A refused record's 8 outranks the 15 of a grid-size report.
    if (outcome.values_refused) exit_status = status_failure;
    if (outcome.grid_disagrees && exit_status == status_ok) exit_status = status_grid_mismatch;
    if (outcome.dumped) ++dump_count;

    record_position += record_length;
    // A number read under -i may be the largest there is; the next one is not needed.
    if (record_number < INT64_MAX) ++record_number;
  }

  check_input(input, options);
  // The dump's buffered tail is written out before the test, so a full disk is reported.
  if (dump && (std::fflush(dump.get()) != 0 || std::ferror(dump.get()))) {
    fail(Failure::dump_write_error, options.dump_file_name.c_str());
  }
  if (dump && std::fclose(dump.release()) != 0) {
    fail(Failure::dump_write_error, options.dump_file_name.c_str());
  }
  return exit_status;
}

}  // namespace dovix
