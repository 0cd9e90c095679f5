#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace dovix {

// Reads the input at absolute offsets through one block of memory, so that the search
// windows and the headers of records that follow one another cost one stdio read per
// block and no positioning; reads of a block's size or more go straight into the
// caller's memory. A file must not change while it is read.
//
// An input that cannot be positioned (a pipe, a FIFO, a terminal) is read once, forward
// only, and its offsets count from the first octet read. A read ahead of what was taken
// reads through to it, dropping what lies between; a read may go back only as far as the
// start of the latest read (its last block, when it was larger and nothing was kept), or
// to the octet named by keep_from, whichever comes first. So a search window may overlap
// the one before it, and the record found in it can be walked and read in any order, but
// nothing before it is held.
class InputReader {
 public:
  static constexpr std::int64_t default_block = 64 * 1024;

  // Finds out whether `file` can be positioned, by positioning it at its start.
  explicit InputReader(std::FILE* file, std::int64_t block = default_block);

  // Copies the octets at offsets [position, position + count) into `out`, fewer when the
  // input ends (or a read fails) first; returns the number copied, or -1 when `position`
  // cannot be reached (a negative offset, or one behind what a stream still holds).
  std::int64_t read_at(std::int64_t position, unsigned char* out, std::int64_t count);

  // read_at for a few octets far from the block, leaving the block as it is (a
  // positioned read of the file, where it can be positioned; read_at on a stream).
  std::int64_t peek_at(std::int64_t position, unsigned char* out, std::int64_t count);
  // True when the input is read forward only.
  bool forward_only() const { return forward_only_; }

  // The descriptor of an input that can be positioned, for reads at offsets that bypass
  // the block; -1 for a stream or an input without one.
  int descriptor() const { return forward_only_ ? -1 : fileno(file_); }

  // True once a read of the input has failed (as opposed to meeting its end).
  bool read_failed() const { return peek_failed_ || std::ferror(file_) != 0; }

  // For a stream: holds every octet from `position` on (the record whose "GRIB" stands
  // there) until the next call; -1 holds nothing past the latest read. No effect on a file.
  void keep_from(std::int64_t position) { keep_ = position; }

 private:
  std::int64_t read_from_file(std::int64_t position, unsigned char* out, std::int64_t count);
  std::int64_t read_from_stream(std::int64_t position, unsigned char* out, std::int64_t count);
  std::int64_t take(unsigned char* out, std::int64_t count);
  void drop_before(std::int64_t position);
  void take_up_to(std::int64_t end);

  std::FILE* file_;
  // Left uninitialised: only octets read from the file are ever looked at.
  std::unique_ptr<unsigned char[]> block_;
  std::int64_t block_size_;
  std::int64_t block_start_ = 0;
  std::int64_t block_fill_ = 0;  // octets of block_ that hold file data
  bool block_at_end_ = false;    // the file ends at block_start_ + block_fill_
  // A stream reads into stream_ in place of block_: the octets [block_start_, block_start_ +
  // block_fill_), the last ones taken.
  bool forward_only_ = false;
  std::vector<unsigned char> stream_;
  std::int64_t keep_ = -1;
  bool peek_failed_ = false;
};

// Positions `file` at an absolute offset; false when the offset cannot be reached.
bool seek_to(std::FILE* file, std::int64_t position);

}  // namespace dovix
