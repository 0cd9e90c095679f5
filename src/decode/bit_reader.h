#pragma once

#include <cstdint>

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
    std::uint64_t x = 0;
    while (count > 0) {
      const int used = static_cast<int>(position_ & 7);
      const int n = count < 8 - used ? count : 8 - used;
      const unsigned octet = octets_[position_ >> 3];
      x = x << n | ((octet >> (8 - used - n)) & ((1u << n) - 1u));
      position_ += n;
      count -= n;
    }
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
