/*
 * Frames the values of a record as they lie in memory: header and trailer append 32-bit words to a
 * string, and the piece between them is a plain copy, or no copy when the output is the value
 * array itself.
 */
#include "dump/binary_dump.h"

#include <cstdint>
#include <cstring>

namespace dovix {

namespace {

void append_word(std::string& out, std::int64_t value) {
  // Narrows without a check: a 360 by 181 grid has 65160 points and gives the length 260640.
  const auto word = static_cast<std::int32_t>(value);
  out.append(reinterpret_cast<const char*>(&word), sizeof word);
}

}  // namespace

void BinaryDump::header(const DumpRecord& record, std::string& out) const {
  if (headers_) append_word(out, record.grid.nxny * 4);
  if (grid_size_words_) {
    append_word(out, dump_nx(record.grid));
    append_word(out, dump_ny(record.grid));
  }
}

std::size_t BinaryDump::piece_room(std::int64_t count) const {
  return static_cast<std::size_t>(count) * sizeof(float);
}

std::size_t BinaryDump::piece(const DumpRecord& /*record*/, const float* values,
                              std::int64_t /*first*/, std::int64_t count,
                              unsigned char* out) const {
  const std::size_t size = piece_room(count);
  // In place the values are their own octets.
  if (out != reinterpret_cast<const unsigned char*>(values)) std::memcpy(out, values, size);
  return size;
}

void BinaryDump::trailer(const DumpRecord& record, std::string& out) const {
  // Must stay the same word, under the same condition, as the one that opens the block.
  if (headers_) append_word(out, record.grid.nxny * 4);
}

}  // namespace dovix
