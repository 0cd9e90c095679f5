#pragma once

#include <cstdint>

#include "decode/bits/bit_span.h"

namespace dovix {

// Reads bit fields, most significant bit first, from the octets [begin, end). Callers ask
// `has` before they take: a take never reads at or past `end`.
class BitReader {
 public:
  BitReader(const unsigned char* begin, const unsigned char* end)
      : octets_(begin), bits_(end > begin ? (end - begin) * 8 : 0) {}

  // Whether `count` more bits lie before the end (false for a negative count).
  bool has(std::int64_t count) const { return count >= 0 && count <= bits_ - position_; }

  // The next `count` bits (0 to 64) as an unsigned integer.
  std::uint64_t take(int count) {
    const std::uint64_t x = read_bits_by_octet(octets_, position_, count);
    position_ += count;
    return x;
  }

  void skip(std::int64_t count) { position_ += count; }

  // Moves to the next octet boundary (nothing when on one).
  void align() { position_ = (position_ + 7) & ~std::int64_t{7}; }

  std::int64_t position() const { return position_; }

 private:
  const unsigned char* octets_;
  std::int64_t bits_;
  std::int64_t position_ = 0;
};

}  // namespace dovix
