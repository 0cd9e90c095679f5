#pragma once

// The one exception of the library: every failure of an open, a read or a decode is a
// dovix::Error carrying the program's own message and exit status. The library never
// exits, prints or keeps global state that a failure leaves behind.

#include <stdexcept>
#include <string>

namespace dovix {

enum class ErrorKind {
  cannot_open,     // the input cannot be opened or is not a GRIB file to search
  read_error,      // reading the input failed, or a file shrank while it was read
  bad_record,      // a record's octets do not frame it: lengths, sections, end section
  bad_grid,        // a grid description that places no point, or disagrees with the values
  not_decoded,     // a packing that is not decoded, or a data section that does not fit
  no_coordinates,  // a grid without coordinates (spherical harmonics, no GDS, ...)
  too_large,       // more grid points than a record can hold
  out_of_memory,
  bad_argument,     // an index past the records, an output array of the wrong size, ...
  layout_conflict,  // records that do not share one netCDF layout (two fill one cell)
};

class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, int status, const std::string& message)
      : std::runtime_error(message), kind_(kind), status_(status) {}
  ErrorKind kind() const noexcept { return kind_; }
  // The exit status the program ends with on this failure (8 for most, 7 for an input
  // that cannot be opened).
  int status() const noexcept { return status_; }

 private:
  ErrorKind kind_;
  int status_;
};

}  // namespace dovix
