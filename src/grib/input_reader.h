#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace dovix {

// Reads the input file at absolute offsets through one block of memory, so that the
// search windows and the headers of records that follow one another cost one stdio read
// per block and no positioning; reads of a block's size or more go straight into the
// caller's memory. The file must not change while it is read.
class InputReader {
 public:
  static constexpr std::int64_t default_block = 64 * 1024;

  explicit InputReader(std::FILE* file, std::int64_t block = default_block);

  // Copies the octets at file offsets [position, position + count) into `out`, fewer when
  // the file ends first; returns the number copied, or -1 when the file cannot be
  // positioned at `position` (a negative offset, or a stream that cannot seek).
  std::int64_t read_at(std::int64_t position, unsigned char* out, std::int64_t count);

 private:
  std::int64_t read_from_file(std::int64_t position, unsigned char* out, std::int64_t count);

  std::FILE* file_;
  // Left uninitialised: only octets read from the file are ever looked at.
  std::unique_ptr<unsigned char[]> block_;
  std::int64_t block_size_;
  std::int64_t block_start_ = 0;
  std::int64_t block_fill_ = 0;  // octets of block_ that hold file data
  bool block_at_end_ = false;    // the file ends at block_start_ + block_fill_
};

// Positions `file` at an absolute offset; false when the offset cannot be reached.
bool seek_to(std::FILE* file, std::int64_t position);

}  // namespace dovix
