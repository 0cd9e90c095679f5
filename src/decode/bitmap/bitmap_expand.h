#pragma once

#include <cstdint>

namespace dovix {

// Spreads the coded values values[0, coded) over the nxny grid points in place: the k-th
// 1 bit of the bitmap at `bitmap` takes the k-th coded value, a 0 bit missing_value. The
// caller has checked that the first nxny bits hold exactly `coded` 1 bits and lie before
// `end`.
void expand_to_bitmap(float* values, std::int64_t nxny, std::int64_t coded,
                      const unsigned char* bitmap);

}  // namespace dovix
