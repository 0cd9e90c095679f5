/*
 * Tells whether a record's rows were coded back and forth, and restores the odd ones by reversing
 * each in place.
 */
#include "decode/packing/boustrophedonic_order.h"

#include <algorithm>

#include "grib/fields/second_order_fields.h"

namespace dovix {

bool packing_boustrophedonic(Packing packing, const unsigned char* bds) {
  const bool back_and_forth = packing == Packing::second_order_general_extended ||
                              packing == Packing::second_order_constant_width ||
                              packing == Packing::second_order_general;
  return back_and_forth && (second_order_flags(bds) & 0x04) != 0;
}

void reverse_odd_rows(float* values, std::int64_t row_length, std::int64_t rows) {
  if (row_length <= 1) return;
  // With 3 rows of 4 values only row 1, values[4, 8), is reversed.
  for (std::int64_t r = 1; r < rows; r += 2) {
    std::reverse(values + r * row_length, values + (r + 1) * row_length);
  }
}

}  // namespace dovix
