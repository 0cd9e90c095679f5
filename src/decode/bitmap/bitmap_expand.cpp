#include "decode/bitmap/bitmap_expand.h"

#include "decode/numbers/missing_value.h"

namespace dovix {

namespace {

// Point i of the grid from the back; k counts the coded values not yet placed.
inline void expand_point(float* values, std::int64_t i, unsigned bit, std::int64_t& k) {
  values[i] = bit && k > 0 ? values[--k] : missing_value;
}

}  // namespace

void expand_to_bitmap(float* values, std::int64_t nxny, std::int64_t coded,
                      const unsigned char* bitmap) {
  // From the last point back: the k-th coded value never lies after point k, so no value
  // is overwritten before it has moved, and each move goes to the same place or later.
  std::int64_t k = coded;
  std::int64_t i = nxny - 1;
  for (; i >= 0 && (i & 7) != 7; --i)
    expand_point(values, i, bitmap[i >> 3] & (0x80u >> (i & 7)), k);
  for (; i >= 7; i -= 8) {
    const unsigned octet = bitmap[i >> 3];
    const std::int64_t first = i - 7;
    if (octet == 0xFF && k >= 8) {
      for (int b = 7; b >= 0; --b) values[first + b] = values[k - 8 + b];
      k -= 8;
    } else if (octet == 0) {
      for (int b = 0; b < 8; ++b) values[first + b] = missing_value;
    } else {
      for (int b = 7; b >= 0; --b) expand_point(values, first + b, octet & (0x80u >> b), k);
    }
  }
}

}  // namespace dovix
