#include "grib/input/input_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    : file_(file), block_size_(block), forward_only_(!seek_to(file, 0)) {
  if (forward_only_) {
    stream_.resize(static_cast<std::size_t>(block));
  } else {
    block_.reset(new unsigned char[static_cast<std::size_t>(block)]);
  }
}

std::int64_t InputReader::take(unsigned char* out, std::int64_t count) {
  const auto got =
      static_cast<std::int64_t>(std::fread(out, 1, static_cast<std::size_t>(count), file_));
  if (got < count) block_at_end_ = true;  // the end of the stream, or a failed read
  return got;
}

void InputReader::drop_before(std::int64_t position) {
  if (position <= block_start_) return;
  const std::int64_t held_end = block_start_ + block_fill_;
  if (position < held_end) {
    const std::int64_t from = position - block_start_;
    std::memmove(stream_.data(), stream_.data() + from,
                 static_cast<std::size_t>(block_fill_ - from));
    block_fill_ -= from;
    block_start_ = position;
    return;
  }
  // Nothing held is wanted, nor anything before `position`: it is read through a block at
  // a time, so a long skip costs no memory.
  block_start_ = held_end;
  block_fill_ = 0;
  while (!block_at_end_ && block_start_ < position) {
    block_start_ += take(stream_.data(), std::min(block_size_, position - block_start_));
  }
}

void InputReader::take_up_to(std::int64_t end) {
  // The buffer grows only as octets arrive, so a length that claims more than the stream
  // holds costs no more memory than the stream gives.
  while (!block_at_end_ && block_start_ + block_fill_ < end) {
    const auto size = static_cast<std::int64_t>(stream_.size());
    if (block_fill_ == size) {
      stream_.resize(static_cast<std::size_t>(std::min(end - block_start_, 2 * size)));
    }
    const std::int64_t room = static_cast<std::int64_t>(stream_.size()) - block_fill_;
    block_fill_ +=
        take(stream_.data() + block_fill_, std::min(room, end - block_start_ - block_fill_));
  }
}

std::int64_t InputReader::read_from_stream(std::int64_t position, unsigned char* out,
                                           std::int64_t count) {
  if (position < block_start_) return -1;  // gone by: a stream is read once
  if (position + count > block_start_ + block_fill_ && !block_at_end_) {
    drop_before(keep_ >= 0 ? std::min(keep_, position) : position);
    if (block_at_end_) {
      // Skipped to the end: nothing at `position` is left to read.
    } else if (keep_ < 0 && count >= block_size_) {
      // A large read that need not be kept goes straight into `out`; the block keeps its
      // tail, the stream's latest octets.
      const std::int64_t held = block_fill_ - (position - block_start_);
      std::memcpy(out, stream_.data() + (position - block_start_), static_cast<std::size_t>(held));
      const std::int64_t got = held + take(out + held, count - held);
      const std::int64_t keep = std::min(got, block_size_);
      std::memcpy(stream_.data(), out + got - keep, static_cast<std::size_t>(keep));
      block_start_ = position + got - keep;
      block_fill_ = keep;
      return got;
    } else {
      take_up_to(std::max(position + count, block_start_ + block_size_));
    }
  }
  const std::int64_t n = std::min(count, block_start_ + block_fill_ - position);
  if (n > 0)
    std::memcpy(out, stream_.data() + (position - block_start_), static_cast<std::size_t>(n));
  return std::max<std::int64_t>(n, 0);
}

std::int64_t InputReader::peek_at(std::int64_t position, unsigned char* out, std::int64_t count) {
  const std::int64_t block_end = block_start_ + block_fill_;
  if (forward_only_ || position < 0 || fileno(file_) < 0 ||
      (block_fill_ > 0 && position >= block_start_ && position + count <= block_end)) {
    return read_at(position, out, count);
  }
  std::int64_t got = 0;
  while (got < count) {
    const ssize_t n = pread(fileno(file_), out + got, static_cast<std::size_t>(count - got),
                            static_cast<off_t>(position + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      peek_failed_ = true;
      return got > 0 ? got : -1;
    }
    if (n == 0) break;
    got += n;
  }
  return got;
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
