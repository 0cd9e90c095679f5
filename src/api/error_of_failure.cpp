/*
 * Turns the program's failures into the Errors a caller of the library gets: a kind chosen from
 * the failure, the status unchanged and the message folded into one line. error_of does the whole
 * conversion and asks error_kind for the kind.
 */
#include "api/error_of_failure.h"

#include <string>

namespace dovix {

ErrorKind error_kind(Failure failure) {
  switch (failure) {
    case Failure::cannot_open_input:
      return ErrorKind::cannot_open;
    case Failure::input_read_error:
      return ErrorKind::read_error;
    case Failure::ran_out_of_data:
    case Failure::missing_record:
    case Failure::missing_end_section:
    case Failure::zero_length_record:
    case Failure::large_record_past_file:
    case Failure::large_record_before_sections:
    case Failure::record_sections_past_length:
    case Failure::record_past_input:
    case Failure::record_missing_end:
    case Failure::record_length_end:
      return ErrorKind::bad_record;
    case Failure::pl_list_past_gds:
    case Failure::pl_list_empty:
    case Failure::bad_grid_description:
    case Failure::netcdf_points_mismatch:
      return ErrorKind::bad_grid;
    case Failure::values_not_decoded:
    case Failure::bad_data_section:
      return ErrorKind::not_decoded;
    case Failure::no_coordinates:
      return ErrorKind::no_coordinates;
    case Failure::netcdf_layout:
      return ErrorKind::layout_conflict;
    case Failure::grid_too_large:
      return ErrorKind::too_large;
    case Failure::not_enough_memory:
    case Failure::ran_out_of_memory:
    case Failure::memory_problems:
      return ErrorKind::out_of_memory;
    // A Failure without a case above lands here, so a newly added one is reported as a bad
    // argument until it gets its own case.
    default:
      return ErrorKind::bad_argument;
  }
}

Error error_of(const RunFailure& failure) {
  std::string text = failure.message;
  // "missing end section" stands between blank lines, and its octets on a line of their
  // own: one line of text for a caller.
  std::string message;
  bool line_start = true;
  bool joined = false;
  // "\nmissing end\n  a b\n" becomes "missing end: a b". The separator waits for the next
  // character that is kept, so line ends at the close add nothing and several in a row give a
  // single ": ".
  for (const char c : text) {
    if (c == '\n') {
      line_start = true;
      joined = !message.empty();
      continue;
    }
    if (line_start && c == ' ') continue;
    if (joined) message += ": ";
    line_start = false;
    joined = false;
    message += c;
  }
  return Error(error_kind(failure.kind), failure.status, message);
}

}  // namespace dovix
