#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "grib/input/input_reader.h"
#include "grib/record_read/mapped_record.h"

namespace dovix {

// What a run needs of a record: its values or its octets for a copy (both the whole
// record), only what the listings and the grid check read (the headers, the bitmap and
// the end section), or those and the octets of a few values (`PartialRead`).
enum class RecordNeed { values, octets, headers, points };

// Octets [begin, end) of a record, counted from its first octet.
struct OctetRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

// For RecordNeed::points: the octets a run reads of a record past its headers.
class PartialRead {
 public:
  virtual ~PartialRead() = default;
  // `record` holds the `length` octets of a record of which only those that
  // read_record_headers reads are valid (record_slack zeroed octets after them). Adds to
  // `ranges` the octets the run also reads; false when it needs the whole record.
  virtual bool octets_needed(const unsigned char* record, std::int64_t length,
                             std::vector<OctetRange>& ranges) const = 0;
};

// The record buffer: the search windows, then the current record from its first octet,
// followed by record_slack zeroed octets. Grown when a record needs more room, never
// shrunk. Construction and growth throw std::bad_alloc when memory runs out.
class RecordBuffer {
 public:
  static constexpr std::int64_t initial_size = 40000;

  RecordBuffer();
  unsigned char* data() { return octets_.get(); }
  std::int64_t size() const { return size_; }

  // From now on a large record of a regular file read whole is mapped from the file
  // rather than copied into the buffer (MappedRecord); the view then points into the
  // mapping, until the next record is loaded.
  void map_large_records() { map_large_records_ = true; }

  // True when the file lost octets of the record mapped now while it was read: the view
  // holds zeros in their place, and the record's work is not to be trusted.
  bool lost_octets() const { return mapped_.lost_octets(); }

 private:
  friend struct RecordView load_record(InputReader&, RecordBuffer&, std::int64_t, std::int64_t,
                                       RecordNeed, const PartialRead*);
  void ensure(std::int64_t length);

  // Left uninitialised: every octet looked at was read from the file or zeroed as slack.
  std::unique_ptr<unsigned char[]> octets_;
  std::int64_t size_;
  bool map_large_records_ = false;
  MappedRecord mapped_;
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
// view is what a whole read gives wherever they look. RecordNeed::points reads as
// RecordNeed::headers, then the octets `partial` asks for (clipped to the record), and
// reads the record whole when it asks for all of it or any read falls short. Reads nothing
// outside the record. Gives back the mapping of the record loaded before.
RecordView load_record(InputReader& file, RecordBuffer& buffer, std::int64_t position,
                       std::int64_t length, RecordNeed need, const PartialRead* partial = nullptr);

}  // namespace dovix
