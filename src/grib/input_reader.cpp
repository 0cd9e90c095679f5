#include "grib/input_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace dovix {

namespace {

constexpr std::int64_t jump_fill = 16 * 1024;

}  // namespace

bool seek_to(std::FILE* file, std::int64_t position) {
  // `long` is 64 bits on the LP64 hosts this program targets, so positions past 4 GiB
  // reach std::fseek unchanged; anything it cannot represent is unreachable.
  if (position < 0 || position > LONG_MAX) return false;
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

InputReader::InputReader(std::FILE* file, std::int64_t block)
    : file_(file), block_(new unsigned char[static_cast<std::size_t>(block)]), block_size_(block) {}

std::int64_t InputReader::read_from_file(std::int64_t position, unsigned char* out,
                                         std::int64_t count) {
  if (!seek_to(file_, position)) return -1;
  return static_cast<std::int64_t>(std::fread(out, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t InputReader::read_at(std::int64_t position, unsigned char* out, std::int64_t count) {
  if (count <= 0) return position < 0 ? -1 : 0;
  const std::int64_t block_end = block_start_ + block_fill_;
  const bool starts_inside = block_fill_ > 0 && position >= block_start_ && position < block_end;
  if (!starts_inside || (count > block_end - position && !block_at_end_)) {
    const std::int64_t size = block_size_;
    if (count >= size) return read_from_file(position, out, count);
    // A read that goes on from the block (the file taken in order) fills all of it; one
    // that jumps (to the end of a large record, to the next record of an inventory list)
    // fills only a little, since what follows it may not be wanted.
    const bool goes_on = block_fill_ > 0 && position >= block_start_ && position <= block_end;
    const std::int64_t fill = goes_on ? size : std::min(size, std::max(count, jump_fill));
    const std::int64_t got = read_from_file(position, block_.get(), fill);
    if (got < 0) {
      block_fill_ = 0;
      return -1;
    }
    block_start_ = position;
    block_fill_ = got;
    block_at_end_ = got < fill;
  }
  // Inside the block no positioning is needed: it was filled after a successful one.
  const std::int64_t n = std::min(count, block_start_ + block_fill_ - position);
  if (n > 0)
    std::memcpy(out, block_.get() + (position - block_start_), static_cast<std::size_t>(n));
  return std::max<std::int64_t>(n, 0);
}

}  // namespace dovix
