#pragma once

#include <cstdint>
#include <span>

namespace dovix {

// Undoes spatial differencing of order `order` (0 to 3) in place: `values` holds the
// `order` first original integers, then the differences of that order less `bias`.
// Arithmetic wraps modulo 2^64, so that a malformed record gives garbage, not overflow.
void undo_spatial_differencing(std::span<std::int64_t> values, int order, std::int64_t bias);

}  // namespace dovix
