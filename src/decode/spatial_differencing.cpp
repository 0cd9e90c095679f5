/*
 * Rebuilds integers from their first, second or third differences in one forward pass, with one
 * running sum for each order, kept unsigned so that wrapping is defined.
 */
#include "decode/spatial_differencing.h"

namespace dovix {

namespace {

std::uint64_t u(std::int64_t x) {
  return static_cast<std::uint64_t>(x);
}

}  // namespace

void undo_spatial_differencing(std::span<std::int64_t> values, int order, std::int64_t bias) {
  const auto n = static_cast<std::int64_t>(values.size());
  // With n <= order there are no differences, only starting values.
  if (order < 1 || n <= order) return;
  std::int64_t* x = values.data();
  const std::uint64_t b = u(bias);
  if (order == 1) {
    std::uint64_t last = u(x[0]);
    for (std::int64_t k = 1; k < n; ++k) {
      last += u(x[k]) + b;
      x[k] = static_cast<std::int64_t>(last);
    }
  } else if (order == 2) {
    // Example: 3, 5, 1, 0 with bias 1 starts at last 5 and d 2; then d 4 gives 9 and d 5 gives 14.
    std::uint64_t last = u(x[1]);
    std::uint64_t d = u(x[1]) - u(x[0]);
    for (std::int64_t k = 2; k < n; ++k) {
      d += u(x[k]) + b;
      last += d;
      x[k] = static_cast<std::int64_t>(last);
    }
  } else {
    std::uint64_t last = u(x[2]);
    std::uint64_t d = u(x[2]) - u(x[1]);
    std::uint64_t e = d - (u(x[1]) - u(x[0]));
    for (std::int64_t k = 3; k < n; ++k) {
      // The highest difference is summed first, since each lower sum needs its new value.
      e += u(x[k]) + b;
      d += e;
      last += d;
      x[k] = static_cast<std::int64_t>(last);
    }
  }
}

}  // namespace dovix
