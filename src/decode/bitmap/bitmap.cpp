#include "decode/bitmap/bitmap.h"

#include <cstring>

namespace dovix {

namespace {

// Set bits of a 64-bit word by halving sums; the default build has no population-count
// instruction, and the library call it would make per word costs more than this.
int set_bits(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

}  // namespace

std::int64_t missing_points(const unsigned char* bitmap, std::int64_t bit_count,
                            const unsigned char* end) {
  if (!bitmap || bit_count <= 0) return 0;
  const std::int64_t available_bits = end > bitmap ? (end - bitmap) * 8 : 0;
  const std::int64_t counted = bit_count < available_bits ? bit_count : available_bits;
  const std::int64_t whole = counted / 8;
  std::int64_t present = 0;
  std::int64_t i = 0;
  for (; i + 8 <= whole; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bitmap + i, sizeof word);
    present += set_bits(word);
  }
  for (; i < whole; ++i) present += set_bits(bitmap[i]);
  const int rest = static_cast<int>(counted % 8);
  if (rest) present += set_bits(static_cast<unsigned>(bitmap[whole] >> (8 - rest)));
  return bit_count - present;
}

std::int64_t missing_points_between(const unsigned char* bitmap, std::int64_t from, std::int64_t to,
                                    const unsigned char* end) {
  if (!bitmap || to <= from) return 0;
  if (from <= 0) return missing_points(bitmap, to, end);
  const std::int64_t available = end > bitmap ? end - bitmap : 0;
  std::int64_t zeros = 0;
  std::int64_t bit = from;
  // One at a time up to a whole octet, then the fast count from there.
  for (; bit < to && bit % 8 != 0; ++bit) {
    const std::int64_t octet = bit / 8;
    if (octet >= available || !(bitmap[octet] & (0x80u >> (bit % 8)))) ++zeros;
  }
  if (bit == to) return zeros;
  const std::int64_t octet = bit / 8;
  // No pointer is formed past the octets there are: the bits there are all missing.
  if (octet >= available) return zeros + (to - bit);
  return zeros + missing_points(bitmap + octet, to - bit, end);
}

}  // namespace dovix
