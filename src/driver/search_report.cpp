/*
 * Turns what a search met, or a failure it led to, into text that says why an input gave no usable
 * records. report_search works once the searches are done, from the notes they gathered, and ends
 * the run through fail. The compressed hint works from the open input instead, reading its first
 * octets again, so it needs no notes. Both ways meet in compressed_line, which gives an empty
 * string when the input is not compressed.
 */
#include "driver/search_report.h"

#include <unistd.h>

#include <string>

#include "driver/failure.h"
#include "grib/record_find/input_kind.h"

namespace dovix {

namespace {

std::string line(const std::string& text) {
  return "  " + text + "\n";
}

// The line that tells how to read a compressed input ("" for any other kind).
std::string compressed_line(InputKind kind, const RunOptions& options) {
  const char* tool = decompressor(kind);
  if (!tool) return "";
  // Standard input has no name to put in the command, so FILE stands in its place.
  const std::string name = options.input_is_stdin() ? "FILE" : *options.grib_file_name;
  return line(std::string("it is compressed: read it with \"") + tool + " " + name +
              " | dovix - ...\"");
}

// The line that tells what an input without records is ("" when nothing is known).
std::string input_hint(const SearchNotes& notes, const RunOptions& options) {
  // Counted edition 2 messages go before the guess from the first octets, and are told even when
  // the start was not searched.
  if (notes.edition2_count > 0) {
    return line("it holds " + std::to_string(notes.edition2_count) +
                " GRIB edition 2 message(s), the first at byte " +
                std::to_string(notes.first_edition2) + ": dovix reads edition 1 only");
  }
  if (notes.lead_size < 0) return "";  // the start of the input was not searched
  const InputKind kind = input_kind(notes.lead, static_cast<std::size_t>(notes.lead_size));
  if (decompressor(kind)) return compressed_line(kind, options);
  switch (kind) {
    case InputKind::empty:
      return line("it is empty");
    case InputKind::netcdf:
      return line("it is a netCDF file");
    case InputKind::hdf5:
      return line("it is an HDF5 file (netCDF-4 files are HDF5)");
    case InputKind::text:
      return line("it begins with text");
    case InputKind::grib_cut:
      return line("it begins with \"GRIB\" but holds no whole record");
    default:
      return "";
  }
}

// The failures that come of taking octets for a record, or of finding none.
bool from_record_octets(Failure kind) {
  // A read error is not among these, so its message gets no hint.
  switch (kind) {
    case Failure::ran_out_of_data:
    case Failure::missing_record:
    case Failure::missing_end_section:
    case Failure::zero_length_record:
    case Failure::grid_too_large:
    case Failure::large_record_past_file:
    case Failure::large_record_before_sections:
    case Failure::record_sections_past_length:
    case Failure::record_past_input:
    case Failure::record_missing_end:
    case Failure::record_length_end:
    case Failure::pl_list_past_gds:
    case Failure::pl_list_empty:
    case Failure::values_not_decoded:
    case Failure::bad_data_section:
    case Failure::no_coordinates:
    case Failure::bad_grid_description:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string compressed_hint(std::FILE* input, const RunOptions& options) {
  if (input == nullptr) return "";
  const int fd = fileno(input);
  if (fd < 0) return "";
  unsigned char lead[SearchNotes::lead_capacity];
  // pread takes the octets at offset 0 without moving the file offset, and fails on a pipe, which
  // then gets no hint.
  const ssize_t n = pread(fd, lead, sizeof lead, 0);
  if (n <= 0) return "";
  return compressed_line(input_kind(lead, static_cast<std::size_t>(n)), options);
}

void add_compressed_hint(RunFailure& failure, std::FILE* input, const RunOptions& options) {
  if (!from_record_octets(failure.kind)) return;
  failure.message += compressed_hint(input, options);
}

void report_search(const SearchNotes& notes, const RunOptions& options) {
  // -ppos from a -p position may well start past the last record.
  const bool whole_input = (options.print_positions || options.select_mode == select_scan) &&
                           options.start_position == 0;
  // With -ppos from byte 0, finding nothing fails here; from byte 4096 the run goes on to the
  // edition 2 test below.
  if (whole_input && notes.records_found == 0) {
    fail(Failure::no_records, input_hint(notes, options).c_str());
  }
  // Reached when records were found or only part of the input was asked for; a whole input without
  // records has already ended above, with this count in its hint.
  if (notes.edition2_count > 0) {
    fail(Failure::edition2_skipped, static_cast<long long>(notes.edition2_count),
         static_cast<long long>(notes.first_edition2));
  }
}

}  // namespace dovix
