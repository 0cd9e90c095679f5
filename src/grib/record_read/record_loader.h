#pragma once

#include <cstdint>
#include <memory>

#include "grib/record_read/input_reader.h"

namespace dovix {

// What a run needs of a record: its values or its octets for a copy (both the whole
// record), or only what the listings and the grid check read (the headers, the bitmap and
// the end section).
enum class RecordNeed { values, octets, headers };

// The record buffer: the search windows, then the current record from its first octet,
// followed by record_slack zeroed octets. Grown when a record needs more room, never
// shrunk. Construction and growth throw std::bad_alloc when memory runs out.
class RecordBuffer {
 public:
  static constexpr std::int64_t initial_size = 40000;

  RecordBuffer();
  unsigned char* data() { return octets_.get(); }
  std::int64_t size() const { return size_; }

 private:
  friend struct RecordView load_record(InputReader&, RecordBuffer&, std::int64_t, std::int64_t,
                                       RecordNeed);
  void ensure(std::int64_t length);

  // Left uninitialised: every octet looked at was read from the file or zeroed as slack.
  std::unique_ptr<unsigned char[]> octets_;
  std::int64_t size_;
};

// The octets of one record as read: `available` octets at `octets` (fewer than the
// record's length when the file ends first), always followed by record_slack zeroed
// octets, so fixed header fields past the record read as 0.
struct RecordView {
  const unsigned char* octets = nullptr;
  std::int64_t available = 0;
};

// Reads the record of `length` octets at file offset `position` into the start of
// `buffer`, growing it as needed. For RecordNeed::headers a large record is read only as
// far as the splitter, the grid check and the listings look (the other octets of the view
// are unspecified); a record that short reads or that the file cuts is read whole, so the
// view is what a whole read gives wherever they look. Reads nothing outside the file.
RecordView load_record(InputReader& file, RecordBuffer& buffer, std::int64_t position,
                       std::int64_t length, RecordNeed need);

}  // namespace dovix
