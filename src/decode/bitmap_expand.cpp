#include "decode/bitmap_expand.h"

#include "decode/missing_value.h"

namespace dovix {

void expand_to_bitmap(float* values, std::int64_t nxny, std::int64_t coded,
                      const unsigned char* bitmap) {
  // From the last point back: the k-th coded value never lies after point k, so no value
  // is overwritten before it has moved.
  std::int64_t k = coded;
  for (std::int64_t i = nxny - 1; i >= 0; --i) {
    const bool present = bitmap[i >> 3] & (0x80u >> (i & 7));
    values[i] = present && k > 0 ? values[--k] : missing_value;
  }
}

}  // namespace dovix
