#pragma once

// Bit fields of a span of octets, most significant bit first, never read past the span.

#include <cstdint>
#include <span>

#include "decode/bits/big_endian.h"

namespace dovix {

// The unsigned field of `width` bits (0 to 64) at bit `position` of `octets`, read an octet
// at a time: only the octets the field covers are touched.
inline std::uint64_t read_bits_by_octet(const unsigned char* octets, std::int64_t position,
                                        int width) {
  std::uint64_t x = 0;
  while (width > 0) {
    const int used = static_cast<int>(position & 7);
    const int n = width < 8 - used ? width : 8 - used;
    const unsigned octet = octets[position >> 3];
    x = x << n | ((octet >> (8 - used - n)) & ((1u << n) - 1u));
    position += n;
    width -= n;
  }
  return x;
}

class BitSpan {
 public:
  explicit BitSpan(std::span<const unsigned char> octets)
      : octets_(octets.data()), size_(static_cast<std::int64_t>(octets.size())) {}

  const unsigned char* octets() const { return octets_; }
  std::int64_t bits() const { return size_ * 8; }

  // Whether the field of `width` bits at `position` lies in the span. Positions and widths
  // are non-negative and small enough (below 2^56) that the sum cannot overflow.
  bool holds(std::int64_t position, std::int64_t width) const { return position + width <= bits(); }

  // Whether a single eight-octet load at position's octet stays inside: every field that
  // ends at `end` or before can then be read with load_be64.
  bool loads_whole(std::int64_t end) const { return (end >> 3) + 8 <= size_; }

  // The unsigned field of `width` bits (0 to 64) at `position`; the caller has checked it
  // with holds().
  std::uint64_t get(std::int64_t position, int width) const {
    if (width == 0) return 0;
    if (width > 56) {
      return get(position, width - 32) << 32 | get(position + width - 32, 32);
    }
    if (loads_whole(position)) {
      return (load_be64(octets_ + (position >> 3)) << (position & 7)) >> (64 - width);
    }
    return read_bits_by_octet(octets_, position, width);
  }

 private:
  const unsigned char* octets_;
  std::int64_t size_;
};

// The position of the next octet boundary at or after `position`.
inline std::int64_t align_to_octet(std::int64_t position) {
  return (position + 7) & ~std::int64_t{7};
}

}  // namespace dovix
