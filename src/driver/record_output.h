#pragma once

#include <cstddef>
#include <cstdio>

#include "driver/record_work.h"

namespace dovix {

// The output of one record held in memory until its turn: the listing text, the
// grid-size report and the dump block, each a stream of its own, so that the listing and
// dump writers write to it as to the real streams. The memory is kept from record to
// record for its room.
class RecordOutput {
 public:
  explicit RecordOutput(bool with_dump);
  ~RecordOutput();
  RecordOutput(const RecordOutput&) = delete;
  RecordOutput& operator=(const RecordOutput&) = delete;

  // Empties the three streams and gives them for the next record.
  RecordStreams streams();

  // False when a write into memory failed: the held text is then incomplete.
  bool complete();

  // Writes what the streams hold to `to`, the report and the listing in the order the
  // sequential run writes them to their separate streams.
  void emit(const RecordStreams& to);

 private:
  struct Memory {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = nullptr;
  };
  void close_all();
  static void write_out(Memory& memory, std::FILE* to);

  Memory out_, report_, dump_;
  bool with_dump_;
};

}  // namespace dovix
