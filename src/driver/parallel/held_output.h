#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/work_on_record.h"

namespace dovix {

// The listing and the reports of one record held in memory until its turn, each a stream
// of its own, so that the listing writers write to it as to the real streams. The memory
// is kept from record to record for its room.
class HeldOutput {
 public:
  HeldOutput();
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Empties the streams and gives them for the next record.
  RecordStreams streams();

  // True when the streams hold any text.
  bool holds_text();
  // False when a write into memory failed: the held text is then incomplete.
  bool complete();

  // Writes what the streams hold to `to`: each report where it came among the listing's
  // lines, as the sequential run writes them to its unbuffered standard error, so that
  // the two interleave alike on a terminal.
  void emit(const RecordStreams& to);

 private:
  struct Memory {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = nullptr;
  };
  // A report and the length of the listing when it was written.
  struct Report {
    std::size_t listing_length;
    std::string text;
  };
  static ssize_t write_report(void* cookie, const char* data, std::size_t size);
  void close_all();
  static void write_out(const char* data, std::size_t size, std::FILE* to);

  Memory out_;
  std::FILE* report_ = nullptr;  // unbuffered: each write is placed at once
  std::vector<Report> reports_;
};

}  // namespace dovix
