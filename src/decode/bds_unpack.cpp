#include "decode/bds_unpack.h"

#include <algorithm>

#include "decode/missing_value.h"

namespace dovix {

namespace {

constexpr int widest_integer = 64;

std::int64_t bits_before(const unsigned char* octets, const unsigned char* end) {
  return end > octets ? (end - octets) * 8 : 0;
}

bool bit_is_set(const unsigned char* octets, std::int64_t position) {
  return (octets[position >> 3] >> (7 - (position & 7))) & 1;
}

// The `count` bits (at most 64) from bit `position` of `octets`, most significant first,
// as an unsigned integer: the rest of the current octet, whole octets, then the top bits
// of the last one.
std::uint64_t take_bits(const unsigned char* octets, std::int64_t position, int count) {
  std::uint64_t x = 0;
  while (count > 0) {
    const int used = static_cast<int>(position & 7);
    const int n = std::min(count, 8 - used);
    const unsigned octet = octets[position >> 3];
    x = x << n | ((octet >> (8 - used - n)) & ((1u << n) - 1u));
    position += n;
    count -= n;
  }
  return x;
}

}  // namespace

void BDS_unpack(float* values, const unsigned char* packed, const unsigned char* bitmap,
                int bits_per_value, std::int64_t nxny, double scaled_reference, double value_scale,
                const unsigned char* end) {
  const std::int64_t data_bits = bits_before(packed, end);
  const std::int64_t map_bits = bitmap ? bits_before(bitmap, end) : 0;
  std::int64_t data_position = 0;
  for (std::int64_t i = 0; i < nxny; ++i) {
    if (bitmap && !(i < map_bits && bit_is_set(bitmap, i))) {
      values[i] = missing_value;
      continue;
    }
    if (bits_per_value > widest_integer || data_position + bits_per_value > data_bits) {
      values[i] = missing_value;
      continue;
    }
    const std::uint64_t x = take_bits(packed, data_position, bits_per_value);
    data_position += bits_per_value;
    // Product and sum in double, one rounding to single at the end.
    values[i] = static_cast<float>(scaled_reference + value_scale * static_cast<double>(x));
  }
}

}  // namespace dovix
