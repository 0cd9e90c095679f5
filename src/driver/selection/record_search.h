#pragma once

#include <cstdint>
#include <string>

#include "grib/input/input_reader.h"
#include "grib/record_find/search_notes.h"

namespace dovix {

// A record the search found whose octets do not frame it: a length of 0, a large-record
// length past the file or inside its sections, sections that end past its length, an
// input that ends before its end section, or no "7777" where its sections end.
struct BrokenRecord {
  std::int64_t number = 0;
  std::int64_t position = 0;
  std::int64_t length = 0;
  std::string message;  // the report, one line ending in a line end
};

// Takes the reports of broken records as the search meets them.
class BrokenRecordReports {
 public:
  virtual ~BrokenRecordReports() = default;
  virtual void report(const BrokenRecord& broken) = 0;
};

// What the search does after a broken record: it searches on from the record's fourth
// octet (a scan), or ends there (the record was selected by its number or position).
enum class AfterBroken { search_on, stop };

inline constexpr std::int64_t record_not_found = -1;
inline constexpr std::int64_t record_broken = -2;

// Finds the next record at or after `position` as seek_grib does (returning the offset of
// its "GRIB" in `buffer`, or record_not_found at the end of the data) and checks that its
// octets frame it where its length says. A broken record is reported to `reports`, with
// `record_number` as its number; then the search goes on from its fourth octet with the
// next number (search_on), or record_broken is returned with `position` and `length`
// those of the broken record (stop). `record_number` is left at the number of the record
// found. A read that fails while framing ends the search as the end of the data does.
// What the search passes over goes to `notes`.
std::int64_t find_record(InputReader& file, std::int64_t& position, std::int64_t& length,
                         unsigned char* buffer, int window, std::int64_t& record_number,
                         SearchNotes& notes, BrokenRecordReports& reports, AfterBroken after);

}  // namespace dovix
