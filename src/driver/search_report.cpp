#include "driver/search_report.h"

#include <string>

#include "driver/failure.h"
#include "grib/record_find/input_kind.h"

namespace dovix {

namespace {

std::string line(const std::string& text) {
  return "  " + text + "\n";
}

// The line that tells what an input without records is ("" when nothing is known).
std::string input_hint(const SearchNotes& notes, const RunOptions& options) {
  if (notes.edition2_count > 0) {
    return line("it holds " + std::to_string(notes.edition2_count) +
                " GRIB edition 2 message(s), the first at byte " +
                std::to_string(notes.first_edition2) + ": dovix reads edition 1 only");
  }
  if (notes.lead_size < 0) return "";  // the start of the input was not searched
  const InputKind kind = input_kind(notes.lead, static_cast<std::size_t>(notes.lead_size));
  if (const char* tool = decompressor(kind)) {
    const std::string name = options.input_is_stdin() ? "FILE" : *options.grib_file_name;
    return line(std::string("it is compressed: read it with \"") + tool + " " + name +
                " | dovix - ...\"");
  }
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

}  // namespace

void report_search(const SearchNotes& notes, const RunOptions& options) {
  // -ppos from a -p position may well start past the last record.
  const bool whole_input = (options.print_positions || options.select_mode == select_scan) &&
                           options.start_position == 0;
  if (whole_input && notes.records_found == 0) {
    fail(Failure::no_records, input_hint(notes, options).c_str());
  }
  if (notes.edition2_count > 0) {
    fail(Failure::edition2_skipped, static_cast<long long>(notes.edition2_count),
         static_cast<long long>(notes.first_edition2));
  }
}

}  // namespace dovix
