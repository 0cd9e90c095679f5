#include "grib/record_find/record_locator.h"

#include <cstdint>

#include "grib/fields/octets.h"
#include "grib/record_find/record_framing.h"
#include "grib/record_find/record_length.h"

namespace dovix {

std::int64_t seek_grib(InputReader& file, std::int64_t& position, std::int64_t& length,
                       unsigned char* buffer, int window) {
  // A stream holds the record found from its "GRIB" on, for the reads of its sections and
  // of the record itself, and lets it go with the next search.
  file.keep_from(-1);
  for (int attempt = 0; attempt < search_windows; ++attempt) {
    // No file reaches this far, and stepping on would overflow the position.
    if (position > INT64_MAX - window) break;
    const std::int64_t n = file.read_at(position, buffer, window);
    if (n < 0) break;
    for (std::int64_t j = 0; j < n - window_overlap; ++j) {
      if (buffer[j] == 'G' && buffer[j + 1] == 'R' && buffer[j + 2] == 'I' &&
          buffer[j + 3] == 'B' && buffer[j + 7] == 1) {
        position += j;
        file.keep_from(position);
        length = get_u24(buffer + j + 4);
        // Only a record with the top bit set may need its sections for its length.
        if (length & large_record_flag) length = frame_record(file, position).record_length;
        return j;
      }
    }
    position += window - window_overlap;
  }
  length = 0;
  return -1;
}

}  // namespace dovix
