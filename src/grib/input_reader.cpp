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
    : file_(file), block_(static_cast<std::size_t>(block)), forward_only_(!seek_to(file, 0)) {}

std::int64_t InputReader::end_of_data() const {
  return forward_only_ && block_at_end_ ? block_start_ + block_fill_ : -1;
}

std::int64_t InputReader::take(unsigned char* out, std::int64_t count) {
  const auto got =
      static_cast<std::int64_t>(std::fread(out, 1, static_cast<std::size_t>(count), file_));
  if (got < count) block_at_end_ = true;  // the end of the stream, or a failed read
  return got;
}

void InputReader::skip_to(std::int64_t position) {
  // What lies before `position` is not wanted: each part of it is read into the block
  // and dropped with the next, so a long skip costs no memory.
  const auto size = static_cast<std::int64_t>(block_.size());
  while (!block_at_end_ && block_start_ + block_fill_ < position) {
    block_start_ += block_fill_;
    block_fill_ = take(block_.data(), std::min(size, position - block_start_));
  }
}

std::int64_t InputReader::read_from_stream(std::int64_t position, unsigned char* out,
                                           std::int64_t count) {
  if (position < block_start_) return -1;  // gone by: a stream is read once
  if (position + count > block_start_ + block_fill_ && !block_at_end_) {
    skip_to(position);
    if (!block_at_end_) {
      // The block now ends at or after `position`; `held` octets of the read are in it.
      const auto size = static_cast<std::int64_t>(block_.size());
      const std::int64_t from = position - block_start_, held = block_fill_ - from;
      if (count >= size) {
        std::memcpy(out, block_.data() + from, static_cast<std::size_t>(held));
        const std::int64_t got = held + take(out + held, count - held);
        // The block keeps the tail of the read, the stream's latest octets.
        const std::int64_t keep = std::min(got, size);
        std::memcpy(block_.data(), out + got - keep, static_cast<std::size_t>(keep));
        block_start_ = position + got - keep;
        block_fill_ = keep;
        return got;
      }
      // The block keeps the stream from `position` on and is filled up behind it.
      std::memmove(block_.data(), block_.data() + from, static_cast<std::size_t>(held));
      block_start_ = position;
      block_fill_ = held + take(block_.data() + held, size - held);
    }
  }
  const std::int64_t n = std::min(count, block_start_ + block_fill_ - position);
  if (n > 0)
    std::memcpy(out, block_.data() + (position - block_start_), static_cast<std::size_t>(n));
  return std::max<std::int64_t>(n, 0);
}

std::int64_t InputReader::read_from_file(std::int64_t position, unsigned char* out,
                                         std::int64_t count) {
  if (!seek_to(file_, position)) return -1;
  return static_cast<std::int64_t>(std::fread(out, 1, static_cast<std::size_t>(count), file_));
}

std::int64_t InputReader::read_at(std::int64_t position, unsigned char* out, std::int64_t count) {
  if (count <= 0) return position < 0 ? -1 : 0;
  if (forward_only_) return read_from_stream(position, out, count);
  const std::int64_t block_end = block_start_ + block_fill_;
  const bool starts_inside = block_fill_ > 0 && position >= block_start_ && position < block_end;
  if (!starts_inside || (count > block_end - position && !block_at_end_)) {
    const auto size = static_cast<std::int64_t>(block_.size());
    if (count >= size) return read_from_file(position, out, count);
    // A read that goes on from the block (the file taken in order) fills all of it; one
    // that jumps (to the end of a large record, to the next record of an inventory list)
    // fills only a little, since what follows it may not be wanted.
    const bool goes_on = block_fill_ > 0 && position >= block_start_ && position <= block_end;
    const std::int64_t fill = goes_on ? size : std::min(size, std::max(count, jump_fill));
    const std::int64_t got = read_from_file(position, block_.data(), fill);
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
    std::memcpy(out, block_.data() + (position - block_start_), static_cast<std::size_t>(n));
  return std::max<std::int64_t>(n, 0);
}

}  // namespace dovix
