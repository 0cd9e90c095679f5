#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace dovix {

// Exit statuses of the program.
inline constexpr int status_ok = 0;
inline constexpr int status_no_input = 7;
inline constexpr int status_failure = 8;
inline constexpr int status_grid_mismatch = 15;

// Every way a run can end early. The driver alone turns one into its message and status.
enum class Failure : int {
  usage,  // the usage text, written by the command-line parser
  cannot_open_input,
  list_and_input_on_stdin,
  not_enough_memory,
  ran_out_of_memory,
  memory_problems,
  cannot_open_dump,
  dump_is_grib_file,
  ran_out_of_data,
  missing_record,
  bad_list_line,
  missing_end_section,
  zero_length_record,
  grid_too_large,
  input_read_error,
  list_read_error,
  list_position_behind,
  dump_write_error,
  output_write_error,
  large_record_past_file,
  large_record_before_sections,
  record_sections_past_length,
  record_past_input,
  record_missing_end,
  record_length_end,
  pl_list_past_gds,
  pl_list_empty,
  values_not_decoded,
  bad_data_section,
  no_records,
  edition2_skipped,
  bad_thread_count,
  no_coordinates,
  bad_grid_description,
  bad_at_argument,
  bad_where_clause,
  bad_dump_template,
  template_key_missing,
  cannot_open_dump_named,
  netcdf_unavailable,
  netcdf_with_append,
  netcdf_from_stream,
  netcdf_deflate_level,
  netcdf_bad_target,
  netcdf_points_mismatch,
  netcdf_layout,
  netcdf_write_error,
};

struct FailureEntry {
  Failure kind;
  int status;
  const char* format;  // the message on standard error, its arguments as %d, %x and %s
};

// The table of failures, in the order of Failure. The manual page's table of statuses and
// messages is checked against it.
inline constexpr FailureEntry failure_table[] = {
    {Failure::usage, status_failure, ""},
    {Failure::cannot_open_input, status_no_input, "could not open file: %s\n"},
    {Failure::list_and_input_on_stdin, status_failure,
     "-i reads the inventory list from standard input, so the GRIB file cannot be -\n"},
    {Failure::not_enough_memory, status_failure, "not enough memory\n"},
    {Failure::ran_out_of_memory, status_failure, "ran out of memory\n"},
    {Failure::memory_problems, status_failure, "memory problems\n"},
    {Failure::cannot_open_dump, status_failure, "could not open dump file\n"},
    {Failure::dump_is_grib_file, status_failure, "dump file is the GRIB file: %s\n"},
    {Failure::ran_out_of_data, status_failure, "ran out of data or bad file\n"},
    {Failure::missing_record, status_failure, "missing GRIB record(s)\n"},
    {Failure::bad_list_line, status_failure, "bad input from stdin\n"},
    {Failure::missing_end_section, status_failure,
     "\n\n    missing end section\n%2x %2x %2x %2x\n"},
    {Failure::zero_length_record, status_failure, "GRIB record of length 0 at byte %lld\n"},
    {Failure::grid_too_large, status_failure,
     "record %lld: %lld grid points, more than a GRIB record can hold\n"},
    {Failure::input_read_error, status_failure, "error reading %s\n"},
    {Failure::list_read_error, status_failure, "error reading standard input\n"},
    {Failure::list_position_behind, status_failure,
     "inventory line %lld: position %lld is behind the stream's offset %lld\n"},
    {Failure::dump_write_error, status_failure, "error writing %s\n"},
    {Failure::output_write_error, status_failure, "error writing standard output\n"},
    {Failure::large_record_past_file, status_failure,
     "record %lld at byte %lld: large-record length %lld goes past the end of the file\n"},
    {Failure::large_record_before_sections, status_failure,
     "record %lld at byte %lld: large-record length %lld ends before its sections\n"},
    // A record the search found but its octets do not frame: reported, and the search goes
    // on from its fourth octet.
    {Failure::record_sections_past_length, status_failure,
     "record %lld at byte %lld: its sections end past its length of %lld octets\n"},
    {Failure::record_past_input, status_failure,
     "record %lld at byte %lld: its length of %lld octets goes past the end of the input\n"},
    {Failure::record_missing_end, status_failure,
     "record %lld at byte %lld: missing end section, %2x %2x %2x %2x where its sections end\n"},
    {Failure::record_length_end, status_failure,
     "record %lld at byte %lld: missing end section, %2x %2x %2x %2x where its length of %lld "
     "octets ends\n"},
    {Failure::pl_list_past_gds, status_failure,
     "record %lld: the PL list of the quasi-regular grid runs past the GDS\n"},
    {Failure::pl_list_empty, status_failure,
     "record %lld: the PL list of the quasi-regular grid holds no points\n"},
    // A listing writes the first and goes on; a value dump ends with it.
    {Failure::values_not_decoded, status_failure, "record %lld: values not decoded: %s\n"},
    {Failure::bad_data_section, status_failure, "record %lld: bad data section: %s\n"},
    // The second conversion is a line that tells what the input is, or nothing.
    {Failure::no_records, status_failure, "no GRIB edition 1 record found\n%s"},
    {Failure::edition2_skipped, status_failure,
     "skipped %lld GRIB edition 2 message(s), the first at byte %lld: dovix reads edition 1 "
     "only\n"},
    {Failure::bad_thread_count, status_failure, "-j %s: not a thread count from 0 to %d\n"},
    // The coordinates of -csv: a grid without them, or whose GDS places no point.
    {Failure::no_coordinates, status_failure, "record %lld: no coordinates for %s\n"},
    {Failure::bad_grid_description, status_failure, "record %lld: bad grid description: %s\n"},
    {Failure::bad_at_argument, status_failure, "-at %s: %s\n"},
    {Failure::bad_where_clause, status_failure, "-w %s: %s\n"},
    // -o of keys in brackets: one dump file a value of them.
    {Failure::bad_dump_template, status_failure, "-o %s: %s\n"},
    {Failure::template_key_missing, status_failure, "-o %s: record %lld has no value of %s\n"},
    {Failure::cannot_open_dump_named, status_failure, "could not open dump file %s\n"},
    {Failure::netcdf_unavailable, status_failure,
     "-netcdf: this dovix was built without the netCDF library\n"},
    {Failure::netcdf_with_append, status_failure, "-append cannot add to a netCDF file\n"},
    {Failure::netcdf_from_stream, status_failure,
     "-netcdf reads the GRIB file twice: %s cannot be read again\n"},
    {Failure::netcdf_deflate_level, status_failure, "-deflate takes a level from 1 to 9: %s\n"},
    {Failure::netcdf_bad_target, status_failure, "cannot write netCDF file %s: %s\n"},
    {Failure::netcdf_points_mismatch, status_failure,
     "record %lld: %lld values for the %lld points of its grid\n"},
    {Failure::netcdf_layout, status_failure, "records that do not share one netCDF layout: %s\n"},
    {Failure::netcdf_write_error, status_failure, "error writing %s: %s\n"},
};

constexpr const FailureEntry& failure_entry(Failure kind) {
  return failure_table[static_cast<std::size_t>(kind)];
}

// Thrown to end the run with `status`; `message` goes to standard error as the run ends.
// Unwinding closes (and so flushes) the dump file, so nothing written before is lost.
struct RunFailure {
  int status;
  std::string message;
  Failure kind = Failure::usage;  // the entry it was made from, where make_failure made it
};

// One argument of a failure message: an integer of any type, or a text. A conversion of
// the table takes the next argument whatever it is: %d and %x format an integer (with
// their width), %s a text; an integer under %s is written in decimal, a text under %d as
// it is, so that no message reads past its arguments.
class FailureArgument {
 public:
  template <std::integral T>
  FailureArgument(T value) : integer_(static_cast<long long>(value)) {}  // NOLINT: implicit
  FailureArgument(const char* text) : text_(text) {}                     // NOLINT: implicit
  FailureArgument(const std::string& text) : text_(text.c_str()) {}      // NOLINT: implicit

  bool is_text() const { return text_ != nullptr; }
  long long integer() const { return integer_; }
  const char* text() const { return text_; }

 private:
  long long integer_ = 0;
  const char* text_ = nullptr;
};

// The message of `kind` with `arguments` in its conversions.
std::string format_failure(Failure kind, std::initializer_list<FailureArgument> arguments);

// The failure of `kind`, as fail() throws it.
RunFailure make_failure(Failure kind, std::initializer_list<FailureArgument> arguments);

template <class... Arguments>
std::string failure_message(Failure kind, const Arguments&... arguments) {
  return format_failure(kind, {FailureArgument(arguments)...});
}

// Ends the run with the message and status of `kind`.
template <class... Arguments>
[[noreturn]] void fail(Failure kind, const Arguments&... arguments) {
  throw make_failure(kind, {FailureArgument(arguments)...});
}

}  // namespace dovix
