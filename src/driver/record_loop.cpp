#include "driver/record_loop.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "decode/grid_limit.h"
#include "decode/grid_size.h"
#include "decode/unpack.h"
#include "driver/failure.h"
#include "driver/inventory_list.h"
#include "dump/binary_dump.h"
#include "dump/grib_copy.h"
#include "dump/ieee_dump.h"
#include "dump/text_dump.h"
#include "grib/input_reader.h"
#include "grib/record_headers.h"
#include "grib/record_locator.h"
#include "grib/record_sections.h"
#include "inventory/inventory_lines.h"
#include "inventory/matlab_listing.h"
#include "inventory/very_verbose.h"

namespace dovix {

namespace {

constexpr std::int64_t initial_buffer_size = 40000;
constexpr int search_window = 1024;
constexpr std::int64_t buffer_growth_margin = 1000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The record buffer: the search windows and then the current record from its first
// octet, followed by record_slack zeroed octets. Grown when a record needs more room,
// never shrunk.
class RecordBuffer {
 public:
  RecordBuffer() {
    try {
      octets_.resize(initial_buffer_size);
    } catch (const std::bad_alloc&) {
      fail(status_failure, "not enough memory\n");
    }
  }
  unsigned char* data() { return octets_.data(); }
  std::int64_t size() const { return static_cast<std::int64_t>(octets_.size()); }

  void ensure(std::int64_t need) {
    if (need + record_slack <= size()) return;
    try {
      // The next read fills the record afresh, so the old octets need not survive: they
      // are given back first, and the two buffers never take room together.
      octets_ = std::vector<unsigned char>();
      octets_.resize(static_cast<std::size_t>(need + buffer_growth_margin));
    } catch (const std::bad_alloc&) {
      fail(status_failure, "ran out of memory\n");
    }
  }

 private:
  std::vector<unsigned char> octets_;
};

[[noreturn]] void zero_length_record(std::int64_t position) {
  fail(status_failure, "GRIB record of length 0 at byte %lld\n", static_cast<long long>(position));
}

File open_dump_file(const RunOptions& options) {
  const bool text = options.dump_format == dump_text;
  const char* mode = options.append_dump ? (text ? "a" : "ab") : (text ? "w" : "wb");
  File dump(std::fopen(options.dump_file_name.c_str(), mode));
  if (!dump) fail(status_failure, "could not open dump file\n");
  return dump;
}

void list_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer) {
  std::int64_t length = 0;
  while (seek_grib(input, position, length, buffer.data(), search_window) >= 0) {
    if (length == 0) zero_length_record(position);
    std::printf("%lld\n", static_cast<long long>(position));
    position += length;
  }
}

// A read error looks like the end of the data to the search: a scan or listing that
// stopped on one is not complete, and is not reported as success.
void check_input(std::FILE* input, const RunOptions& options) {
  if (std::ferror(input)) {
    fail(status_failure, "error reading %s\n", options.grib_file_name->c_str());
  }
}

}  // namespace

int run_records(const RunOptions& options) {
  File input(std::fopen(options.grib_file_name->c_str(), "rb"));
  if (!input) {
    fail(status_no_input, "could not open file: %s\n", options.grib_file_name->c_str());
  }
  // Records are found and read at file offsets. A pipe cannot be positioned, and every
  // search in it would find nothing: say so rather than list nothing with success.
  if (!seek_to(input.get(), 0)) {
    fail(status_failure, "could not seek in file: %s\n", options.grib_file_name->c_str());
  }
  InputReader reader(input.get());
  RecordBuffer buffer;
  File dump;
  if (options.dump_selection_active()) dump = open_dump_file(options);

  std::int64_t record_position = options.start_position;
  std::int64_t record_number = 1;
  std::int64_t record_length = 0;
  int exit_status = status_ok;

  if (options.print_positions) {
    list_positions(reader, record_position, buffer);
    check_input(input.get(), options);
    return status_ok;
  }

  for (std::int64_t k = 1; k < options.dump_record; ++k) {
    if (seek_grib(reader, record_position, record_length, buffer.data(), search_window) < 0) {
      fail(status_failure, "ran out of data or bad file\n");
    }
    if (record_length == 0) zero_length_record(record_position);
    record_position += record_length;
  }
  if (options.dump_record > 0) record_number += options.dump_record - 1;

  const bool dump_values = options.dump_selection_active() && options.dump_format != dump_grib;
  const bool need_values = dump_values || options.inventory_mode > inventory_verbose;
  // Without a dump or value work only the headers, the bitmap and the end section of a
  // large record are read: the listings and the grid size look at nothing else.
  const bool whole_records = options.dump_selection_active() || need_values;
  std::int64_t dump_count = 0;
  std::vector<float> values;
  char line[inventory_line_size];

  for (;;) {
    if (dump_count == 1 &&
        (options.select_mode == select_record || options.select_mode == select_position)) {
      break;
    }
    if (options.select_mode == select_list) {
      if (!std::fgets(line, sizeof line, stdin)) {
        // A failed read is no end of the list.
        if (std::ferror(stdin)) fail(status_failure, "error reading standard input\n");
        break;
      }
      ListEntry entry;
      if (!parse_list_line(line, entry)) fail(status_failure, "bad input from stdin\n");
      record_number = entry.record_number;
      record_position = entry.record_position;
    }

    const std::int64_t found =
        seek_grib(reader, record_position, record_length, buffer.data(), search_window);
    if (found < 0) {
      if (options.select_mode == select_scan) break;
      fail(status_failure, "missing GRIB record(s)\n");
    }
    if (record_length == 0) zero_length_record(record_position);

    buffer.ensure(found + record_length);
    std::int64_t read =
        whole_records ? -1
                      : read_record_headers(reader, record_position, record_length, buffer.data());
    const bool headers_only = read >= 0;
    if (read < 0) {
      read = static_cast<std::int64_t>(
          read_grib(reader, record_position, record_length, buffer.data()));
    }
    std::memset(buffer.data() + read, 0, record_slack);

    SplitResult split = split_grib(buffer.data(), record_length, read);
    // The value count of a packing other than simple may lie anywhere in the BDS (the
    // group lengths of second order): such a record is read whole.
    if (headers_only && split.ok && (split.sections.bds[3] & 0xD0) != 0) {
      read = static_cast<std::int64_t>(
          read_grib(reader, record_position, record_length, buffer.data()));
      std::memset(buffer.data() + read, 0, record_slack);
      split = split_grib(buffer.data(), record_length, read);
    }
    if (!split.ok) {
      std::fprintf(stderr, "\n\n    missing end section\n");
      fail(status_failure, "%2x %2x %2x %2x\n", split.found[0], split.found[1], split.found[2],
           split.found[3]);
    }
    const RecordSections& sections = split.sections;

    const GridSize grid = grid_size(sections, record_number);
    if (grid.disagrees && exit_status == status_ok) exit_status = status_grid_mismatch;

    if (options.inventory_mode == inventory_regular || options.inventory_mode == inventory_short) {
      print_inventory_line(stdout, sections, record_number, record_position,
                           options.inventory_mode);
    }
    if (options.inventory_mode > inventory_regular) {
      print_verbose_lines(stdout, sections, record_number, record_position, grid);
    }
    if (options.inventory_mode == inventory_matlab_verbose) {
      print_matlab_listing(stdout, sections, record_number, record_position, grid);
    }
    if (options.inventory_mode > inventory_verbose) print_grid_summary(stdout, sections, grid);

    if (options.dump_selection_active() && options.dump_format == dump_grib) {
      write_grib_copy(dump.get(), sections);
      ++dump_count;
    }

    if (need_values) {
      if (grid.nxny > max_grid_points) {
        fail(status_failure, "record %lld: %lld grid points, more than a GRIB record can hold\n",
             static_cast<long long>(record_number), static_cast<long long>(grid.nxny));
      }
      DecodeOutcome outcome;
      try {
        outcome = unpack_values(sections, grid.nxny, values);
      } catch (const std::bad_alloc&) {
        fail(status_failure, "memory problems\n");
      }
      if (outcome.kind == DecodeOutcome::Kind::malformed) {
        fail(status_failure, "record %lld: bad data section: %s\n",
             static_cast<long long>(record_number), outcome.problem.c_str());
      }
      const bool decoded = outcome.ok();
      if (options.inventory_mode > inventory_verbose) {
        if (decoded) {
          print_value_summary(stdout, sections, values.data(),
                              static_cast<std::int64_t>(values.size()));
        } else {
          std::printf("  values not decoded: %s\n", outcome.problem.c_str());
        }
      }
      if (!decoded) {
        // A dump stops before the record; a listing says so and goes on, ending with 8.
        if (dump_values) {
          fail(status_failure, "record %lld: values not decoded: %s\n",
               static_cast<long long>(record_number), outcome.problem.c_str());
        }
        std::fprintf(stderr, "record %lld: values not decoded: %s\n",
                     static_cast<long long>(record_number), outcome.problem.c_str());
        exit_status = status_failure;
      }
      if (dump_values && decoded) {
        switch (options.dump_format) {
          case dump_binary:
            write_binary_dump(dump.get(), values.data(), grid, options.dump_headers,
                              options.write_grid_size);
            break;
          case dump_ieee:
            wrtieee(values.data(), grid.nxny, options.dump_headers, dump.get());
            break;
          case dump_text:
            write_text_dump(dump.get(), values.data(), grid, options.dump_headers);
            break;
          default:
            break;
        }
        ++dump_count;
      }
      // The array keeps its room for the next record: unpacking writes every entry, and
      // a resize to the same size then costs nothing.
      if (options.inventory_mode > inventory_regular) end_verbose_block(stdout);
    }

    record_position += record_length;
    // A number read under -i may be the largest there is; the next one is not needed.
    if (record_number < INT64_MAX) ++record_number;
  }

  check_input(input.get(), options);
  // The dump's buffered tail is written out before the test, so a full disk is reported.
  if (dump && (std::fflush(dump.get()) != 0 || std::ferror(dump.get()))) {
    fail(status_failure, "error writing %s\n", options.dump_file_name.c_str());
  }
  if (dump && std::fclose(dump.release()) != 0) {
    fail(status_failure, "error writing %s\n", options.dump_file_name.c_str());
  }
  return exit_status;
}

}  // namespace dovix
