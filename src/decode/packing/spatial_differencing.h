#pragma once

#include <cstdint>

namespace dovix {

// Undoes spatial differencing of order 1 to 3, one coded integer at a time: made from the
// `order` first original integers and the bias, then given each following difference (of
// that order, less the bias) in turn, it returns the original integer. Arithmetic wraps
// modulo 2^64, so that a malformed record gives garbage, not overflow.
struct SpatialDifferencing {
  std::uint64_t bias = 0;
  std::uint64_t last = 0;  // the previous integer
  std::uint64_t d = 0;     // its first difference (orders 2 and 3)
  std::uint64_t e = 0;     // its second difference (order 3)

  SpatialDifferencing() = default;
  SpatialDifferencing(int order, const std::int64_t* leading, std::int64_t b)
      : bias(static_cast<std::uint64_t>(b)) {
    const auto x = [&](int k) { return static_cast<std::uint64_t>(leading[k]); };
    if (order >= 1) last = x(order - 1);
    if (order >= 2) d = x(order - 1) - x(order - 2);
    if (order == 3) e = d - (x(1) - x(0));
  }

  template <int Order>
  std::uint64_t next(std::uint64_t y) {
    if constexpr (Order == 0) {
      return y;
    } else if constexpr (Order == 1) {
      return last += y + bias;
    } else if constexpr (Order == 2) {
      d += y + bias;
      return last += d;
    } else {
      e += y + bias;
      d += e;
      return last += d;
    }
  }
};

}  // namespace dovix
