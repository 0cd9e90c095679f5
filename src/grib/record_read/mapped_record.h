#pragma once

#include <cstdint>

namespace dovix {

// One record of a regular file, mapped read-only from the page cache rather than copied
// out of it: the whole pages of the record come from the file, the octets of its last
// page are read into a page of the process's own, followed by zeros (at least
// record_slack of them, as after a record read into the record buffer). Only the octets
// that fstat says the file holds are mapped.
//
// A file that shrinks while it is mapped takes pages away from under the mapping; the
// process would get SIGBUS when it reads them. While a record is mapped a handler puts a
// page of zeros in place of each such page instead, and lost_octets() then says so: the
// caller reports a read error for that record. Each mapping is guarded on its own, so
// that several threads can each have a record mapped.
class MappedRecord {
 public:
  // Records shorter than this are read: a mapping costs more than a short copy.
  static constexpr std::int64_t smallest = std::int64_t{1} << 20;

  MappedRecord() = default;
  ~MappedRecord();
  MappedRecord(const MappedRecord&) = delete;
  MappedRecord& operator=(const MappedRecord&) = delete;
  MappedRecord(MappedRecord&& other) noexcept;
  MappedRecord& operator=(MappedRecord&& other) noexcept;

  // Maps the `length` octets at offset `position` of the regular file open on
  // `descriptor`, giving back any record mapped before; false, with nothing mapped, when
  // the record is not wholly in the file or the system refuses (the caller then reads it).
  bool map(int descriptor, std::int64_t position, std::int64_t length);

  // Gives the mapping back.
  void release();

  // The record's first octet (null when nothing is mapped).
  const unsigned char* octets() const { return octets_; }

  // True when the file lost pages of the record mapped now while it was read.
  bool lost_octets() const;

 private:
  unsigned char* region_ = nullptr;  // the whole mapping, from the page of the record's start
  std::int64_t region_size_ = 0;
  const unsigned char* octets_ = nullptr;
  int slot_ = -1;  // the mapping's place among the pages the SIGBUS handler guards
};

}  // namespace dovix
