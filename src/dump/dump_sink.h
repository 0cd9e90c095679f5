#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dovix {

// The dump file's octets on their way to its descriptor, with write(2) and no copy of a
// large piece: small items (length words, header lines, the pieces made in turn) gather
// in one block of memory, and a large piece goes out from where it was made, with what
// was gathered before it, in one writev(2). Every write but the last ends on a page
// boundary of the file, so that the page cache fills each page in one write, whole, as
// for a copy in aligned blocks.
//
// Write errors are not reported one by one: the first one ends the writing, nothing
// after it goes out, and failed() then stays true. Whatever is still held is written when
// the sink goes away, so that a run that ends on another failure loses nothing it made.
class DumpSink {
 public:
  // A piece this large or larger goes straight from its own memory.
  static constexpr std::size_t direct_size = std::size_t{64} << 10;

  // `descriptor` is written at its current offset (for O_APPEND, at the end of the file)
  // and stays open.
  explicit DumpSink(int descriptor, std::size_t capacity = std::size_t{1} << 20);
  ~DumpSink();
  DumpSink(const DumpSink&) = delete;
  DumpSink& operator=(const DumpSink&) = delete;

  // Writes `size` octets, in order after those before.
  void put(const void* data, std::size_t size);

  // Room for `size` octets (at most the capacity less a page) after those held, to make
  // octets in place; took() then adds the first `used` of them.
  unsigned char* room(std::size_t size);
  void took(std::size_t used);

  // Writes out what is held; false when a write has failed, now or before.
  bool flush();

  bool failed() const { return failed_; }

 private:
  // Writes out `held_` octets and then `size` octets at `data`, as many of them as end
  // on a page boundary; keeps the rest.
  void write_aligned(const unsigned char* data, std::size_t size);
  void write_all(iovec* parts, int count);

  int descriptor_;
  std::size_t capacity_;
  std::unique_ptr<unsigned char[]> held_memory_;  // uninitialised: only filled octets are read
  std::size_t held_ = 0;
  std::int64_t offset_ = 0;  // of the next octet to go out, for the page boundaries
  bool failed_ = false;
};

}  // namespace dovix
