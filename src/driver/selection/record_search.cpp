#include "driver/selection/record_search.h"

#include "driver/failure.h"
#include "grib/fields/octets.h"
#include "grib/record_find/record_framing.h"
#include "grib/record_find/record_length.h"
#include "grib/record_find/record_locator.h"

namespace dovix {

std::int64_t find_record(InputReader& file, std::int64_t& position, std::int64_t& length,
                         unsigned char* buffer, int window, std::int64_t record_number,
                         SearchNotes& notes) {
  const std::int64_t found = seek_grib(file, position, length, buffer, window, notes);
  if (found < 0) return found;
  if (get_u24(buffer + found + 4) & large_record_flag) {
    const SectionOffsets at = frame_record(file, position);
    const FramingFault fault = large_record_fault(file, position, at);
    // A failed read is no length past the end: the caller reports it as the end of the
    // data that a read error is.
    if (fault != FramingFault::none && file.read_failed()) return -1;
    switch (fault) {
      case FramingFault::past_file:
        fail(Failure::large_record_past_file, record_number, position, length);
      case FramingFault::before_sections:
        fail(Failure::large_record_before_sections, record_number, position, length);
      case FramingFault::none:
        break;
    }
  }
  if (length == 0) {
    fail(Failure::zero_length_record, position);
  }
  return found;
}

}  // namespace dovix
