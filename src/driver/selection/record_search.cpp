/*
 * Steps from one "GRIB" to the next until a record's octets frame it. Each candidate from
 * seek_grib goes through broken_message, where an empty result means that no fault was found and
 * any other text is the finished report. find_record shares the position and record number with
 * its caller and moves both on past broken records, so the caller continues from where the search
 * ended.
 */
#include "driver/selection/record_search.h"

#include "driver/failure.h"
#include "grib/fields/octets.h"
#include "grib/record_find/record_framing.h"
#include "grib/record_find/record_length.h"
#include "grib/record_find/record_locator.h"

namespace dovix {

namespace {

// The report of the record at `position` of `length` octets when it is broken, else "".
std::string broken_message(InputReader& file, std::int64_t position, std::int64_t length,
                           bool large, std::int64_t number) {
  // A large record is tested for its own faults first; when it has none, it goes through the same
  // checks as the others.
  if (large) {
    const SectionOffsets at = frame_record(file, position);
    switch (large_record_fault(file, position, at)) {
      case FramingFault::past_file:
        return failure_message(Failure::large_record_past_file, number, position, length);
      case FramingFault::before_sections:
        return failure_message(Failure::large_record_before_sections, number, position, length);
      case FramingFault::none:
        break;
    }
  }
  // Tested before check_frame, which is therefore only given a length above 0.
  if (length <= 0) return failure_message(Failure::zero_length_record, position);
  const FrameCheck check = check_frame(file, position, length);
  switch (check.fault) {
    case FrameFault::sections_past_length:
      return failure_message(Failure::record_sections_past_length, number, position, length);
    case FrameFault::past_input:
      return failure_message(Failure::record_past_input, number, position, length);
    case FrameFault::missing_end:
      return failure_message(Failure::record_missing_end, number, position, check.found[0],
                             check.found[1], check.found[2], check.found[3]);
    case FrameFault::length_end:
      return failure_message(Failure::record_length_end, number, position, check.found[0],
                             check.found[1], check.found[2], check.found[3], length);
    case FrameFault::none:
      break;
  }
  return {};
}

}  // namespace

std::int64_t find_record(InputReader& file, std::int64_t& position, std::int64_t& length,
                         unsigned char* buffer, int window, std::int64_t& record_number,
                         SearchNotes& notes, BrokenRecordReports& reports, AfterBroken after) {
  while (true) {
    // After this, position is the record's place in the file, while found is the place of the same
    // record in buffer.
    const std::int64_t found = seek_grib(file, position, length, buffer, window, notes);
    if (found < 0) return record_not_found;
    // In edition 1 the three octets after "GRIB" hold the length, and the large-record flag is a
    // bit of them.
    const bool large = (get_u24(buffer + found + 4) & large_record_flag) != 0;
    std::string message = broken_message(file, position, length, large, record_number);
    // A failed read is no broken record: the caller reports it as the end of the data
    // that a read error is.
    if (!message.empty() && file.read_failed()) return record_not_found;
    if (message.empty()) return found;
    reports.report(BrokenRecord{record_number, position, length, std::move(message)});
    if (after == AfterBroken::stop) return record_broken;
    // Its "GRIB" cannot begin another record before its fourth octet.
    position += 3;
    // A number taken from an inventory list may already be the largest there is; adding 1 would
    // overflow, so it stays as it is.
    if (record_number < INT64_MAX) ++record_number;
  }
}

}  // namespace dovix
