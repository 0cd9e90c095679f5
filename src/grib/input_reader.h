#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace dovix {

// Reads the input at absolute offsets through one block of memory, so that the search
// windows and the headers of records that follow one another cost one stdio read per
// block and no positioning; reads of a block's size or more go straight into the
// caller's memory. A file must not change while it is read.
//
// An input that cannot be positioned (a pipe, a FIFO, a terminal) is read once, forward
// only, and its offsets count from the first octet read: a read ahead of the octets taken
// so far reads through to it (discarding what lies between), and a read may go back only
// into the block, which holds the stream from the start of the latest read on (at most
// the block's size when that read was larger). So a search window may overlap the one
// before it and a record may be read from inside the last window, but nothing older.
class InputReader {
 public:
  static constexpr std::int64_t default_block = 64 * 1024;

  // Finds out whether `file` can be positioned, by positioning it at its start.
  explicit InputReader(std::FILE* file, std::int64_t block = default_block);

  // Copies the octets at offsets [position, position + count) into `out`, fewer when the
  // input ends (or a read fails) first; returns the number copied, or -1 when `position`
  // cannot be reached (a negative offset, or one behind what a stream still holds).
  std::int64_t read_at(std::int64_t position, unsigned char* out, std::int64_t count);

  // True when the input is read forward only.
  bool forward_only() const { return forward_only_; }

  // For a stream whose end (or a failed read) has been met: the offset where its data
  // ended. -1 before that, and always for a file.
  std::int64_t end_of_data() const;

 private:
  std::int64_t read_from_file(std::int64_t position, unsigned char* out, std::int64_t count);
  std::int64_t read_from_stream(std::int64_t position, unsigned char* out, std::int64_t count);
  std::int64_t take(unsigned char* out, std::int64_t count);
  void skip_to(std::int64_t position);

  std::FILE* file_;
  std::vector<unsigned char> block_;
  std::int64_t block_start_ = 0;
  std::int64_t block_fill_ = 0;  // octets of block_ that hold file data
  bool block_at_end_ = false;    // the file ends at block_start_ + block_fill_
  bool forward_only_ = false;    // a stream: block_start_ + block_fill_ octets were taken
};

// Positions `file` at an absolute offset; false when the offset cannot be reached.
bool seek_to(std::FILE* file, std::int64_t position);

}  // namespace dovix
