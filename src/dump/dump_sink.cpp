/*
 * Gathers small items in one buffer and sends them out ahead of large pieces, cutting writes at a
 * page boundary of the file and holding back the remainder. put() and the pair room() and took()
 * fill the buffer, write_aligned() drains it to less than a page, and flush() empties it. offset_
 * is where the first held octet will land, so it moves only when held octets go out. After a
 * failure held_ is 0 and nothing more is written.
 */
#include "dump/dump_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dovix {

namespace {

std::int64_t page_size() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? size : 4096;
}

// Where the next write lands, for the page boundaries: the end of a file opened to append;
// 0 for an output that has no offset (a pipe, a terminal).
std::int64_t first_offset(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  const off_t offset = lseek(descriptor, 0, flags >= 0 && (flags & O_APPEND) ? SEEK_END : SEEK_CUR);
  return offset > 0 ? offset : 0;
}

}  // namespace

DumpSink::DumpSink(int descriptor, std::size_t capacity)
    : descriptor_(descriptor),
      capacity_(capacity),
      held_memory_(new unsigned char[capacity]),
      offset_(first_offset(descriptor)) {}

DumpSink::~DumpSink() {
  // The result is lost here, so a caller that must know of a failure calls flush() itself first.
  flush();
}

// Changes the caller's iovecs as it goes. The parts must hold at least one octet between them,
// since a writev result of 0 counts as a failure.
void DumpSink::write_all(iovec* parts, int count) {
  while (count > 0) {
    const ssize_t written = writev(descriptor_, parts, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      held_ = 0;
      return;
    }
    // A short write (a signal, a pipe, a disk that fills up): the rest goes again.
    auto left = static_cast<std::size_t>(written);
    // With parts of 100 and 500 octets and 250 written, the first part is dropped and the second
    // resumes at its octet 150 with 350 left.
    while (count > 0 && left >= parts->iov_len) {
      left -= parts->iov_len;
      ++parts;
      --count;
    }
    if (count > 0) {
      parts->iov_base = static_cast<unsigned char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
}

void DumpSink::write_aligned(const unsigned char* data, std::size_t size) {
  const std::int64_t page = page_size();
  // With 4096-octet pages, offset_ 4096, held_ 100 and size 70000, end is 73728: 69632 octets go
  // out, 69532 of them from data, and 468 stay held.
  const std::int64_t end = (offset_ + static_cast<std::int64_t>(held_ + size)) / page * page;
  const auto out = static_cast<std::size_t>(end - offset_);
  unsigned char* held = held_memory_.get();
  if (out <= held_) {
    iovec part{held, out};
    write_all(&part, 1);
    if (failed_) return;
    std::memmove(held, held + out, held_ - out);
    held_ -= out;
  } else {
    iovec parts[2] = {{held, held_}, {const_cast<unsigned char*>(data), out - held_}};
    const std::size_t from = out - held_;
    write_all(parts, 2);
    if (failed_) return;
    held_ = size - from;
    std::memcpy(held, data + from, held_);
  }
  offset_ = end;
}

void DumpSink::put(const void* data, std::size_t size) {
  if (failed_) return;
  const auto* octets = static_cast<const unsigned char*>(data);
  if (size >= direct_size) {
    write_aligned(octets, size);
    return;
  }
  while (size > 0 && !failed_) {
    const std::size_t n = size < capacity_ - held_ ? size : capacity_ - held_;
    std::memcpy(held_memory_.get() + held_, octets, n);
    held_ += n;
    octets += n;
    size -= n;
    if (held_ == capacity_) write_aligned(nullptr, 0);
  }
}

unsigned char* DumpSink::room(std::size_t size) {
  if (!failed_ && capacity_ - held_ < size) write_aligned(nullptr, 0);
  // After a failure this is the start of the buffer, still writable, and took() then ignores what
  // was made there.
  return held_memory_.get() + held_;
}

void DumpSink::took(std::size_t used) {
  if (!failed_) held_ += used;
}

bool DumpSink::flush() {
  if (!failed_ && held_ > 0) {
    iovec part{held_memory_.get(), held_};
    write_all(&part, 1);
    offset_ += static_cast<std::int64_t>(held_);
    held_ = 0;
  }
  return !failed_;
}

}  // namespace dovix
