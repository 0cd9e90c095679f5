#include <algorithm>

#include "decode/packing/second_order.h"

namespace dovix {

void reverse_odd_rows(float* values, std::int64_t row_length, std::int64_t rows) {
  if (row_length <= 1) return;
  for (std::int64_t r = 1; r < rows; r += 2) {
    std::reverse(values + r * row_length, values + (r + 1) * row_length);
  }
}

}  // namespace dovix
