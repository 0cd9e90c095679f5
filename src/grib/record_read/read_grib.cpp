/*
 * Turns a reader's negative result into 0, as the cast to size_t would make it huge.
 */
#include "grib/record_read/read_grib.h"

namespace dovix {

std::size_t read_grib(InputReader& file, std::int64_t position, std::int64_t length,
                      unsigned char* buffer) {
  if (length <= 0) return 0;
  const std::int64_t n = file.read_at(position, buffer, length);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

}  // namespace dovix
