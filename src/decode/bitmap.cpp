/*
 * Counts a bitmap's missing points by subtracting the 1 bits found from the bits asked for.
 */
#include "decode/bitmap.h"

#include <bit>

namespace dovix {

std::int64_t missing_points(const unsigned char* bitmap, std::int64_t bit_count,
                            const unsigned char* end) {
  if (!bitmap || bit_count <= 0) return 0;
  const std::int64_t available_bits = end > bitmap ? (end - bitmap) * 8 : 0;
  const std::int64_t counted = bit_count < available_bits ? bit_count : available_bits;
  std::int64_t present = 0;
  const std::int64_t whole = counted / 8;
  for (std::int64_t i = 0; i < whole; ++i) present += std::popcount(bitmap[i]);
  const int rest = static_cast<int>(counted % 8);
  // For 11 counted bits, the shift by 5 keeps the top three of octet 1.
  if (rest) present += std::popcount(static_cast<unsigned>(bitmap[whole] >> (8 - rest)));
  // Bits at or past `end` add nothing to `present`, so they count as missing.
  return bit_count - present;
}

}  // namespace dovix
