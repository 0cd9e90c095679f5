#pragma once

// An input of GRIB edition 1 records, searched once when it is opened. The records are
// read on demand: a file by positioned reads, so any number of threads may read records
// of one Archive at once, with no lock; bytes and streams are held in memory.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dovix/record.h"

namespace dovix {

// A record the search found whose octets do not frame it (its end section is not where
// its length says, or the input ends first): reported, and the search went on from its
// fourth octet. It has its number, as in the program's listings.
struct BrokenRecordInfo {
  std::int64_t number = 0;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  std::string message;  // the program's report of it
};

// What the search met besides the records.
struct SearchSummary {
  std::vector<BrokenRecordInfo> broken;
  std::int64_t edition2_messages = 0;  // GRIB edition 2 messages passed over
  std::int64_t first_edition2 = -1;    // offset of the first one
  // For an input without records: what it looks like ("a netCDF file", ...), else empty.
  std::string input_kind;
};

class Archive {
 public:
  // A GRIB file. Throws Error when it cannot be opened or read; records whose octets do
  // not frame them are passed over and listed in search().broken.
  static Archive open(const std::string& path);
  // The octets of a GRIB file held in memory, or a stream read forward to its end.
  static Archive from_bytes(std::vector<unsigned char> octets, const std::string& name = "<bytes>");
  static Archive read(std::FILE* stream, const std::string& name);

  const std::string& name() const;
  std::size_t size() const;
  const std::vector<RecordEntry>& entries() const;
  const SearchSummary& search() const;
  // Reads record `index` (0-based, file order). Throws Error.
  Record record(std::size_t index) const;

  // The values of the records `indices` one after the other into `out`, which holds the
  // sum of their point counts, NaN at missing points; `threads` decode at once (0: the
  // program's default), each record as Record::values gives it. The first failure stops
  // the others and is thrown once every thread has ended.
  void values(std::span<const std::size_t> indices, std::span<float> out, int threads = 0) const;

  struct Impl;

 private:
  explicit Archive(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

// The version of the library and the program, "MAJOR.MINOR".
const char* version();

}  // namespace dovix
