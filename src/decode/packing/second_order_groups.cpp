#include "decode/packing/second_order_groups.h"

#include <algorithm>

namespace dovix {

template <int Order>
void expand_group(const BitSpan& data, std::int64_t position, const SecondOrderGroup& group,
                  std::int64_t* out, SpatialDifferencing& differencing) {
  const auto length = static_cast<std::int64_t>(group.length);
  const int width = static_cast<int>(group.width);
  // Sums wrap modulo 2^64 rather than overflow: only a malformed record comes near.
  const std::uint64_t first = group.first;
  // The state in locals, so that it stays in registers through the loops.
  SpatialDifferencing s = differencing;
  std::int64_t i = 0;
  if (width == 0) {
    if constexpr (Order == 0) {
      std::fill(out, out + length, static_cast<std::int64_t>(first));
      i = length;
    }
  } else if (width <= 56) {
    // Value i is at position + i * width; one load and two shifts read it while its load
    // stays inside, that is while that position is at most bits - 57.
    const std::int64_t room = data.bits() - 57 - position;
    const std::int64_t fast = room < 0 ? 0 : std::min(length, room / width + 1);
    const unsigned char* octets = data.octets();
    const int shift = 64 - width;
    for (std::int64_t p = position; i < fast; ++i, p += width) {
      const std::uint64_t v = (load_be64(octets + (p >> 3)) << (p & 7)) >> shift;
      out[i] = static_cast<std::int64_t>(s.next<Order>(first + v));
    }
  }
  for (; i < length; ++i) {
    const std::uint64_t v = data.get(position + i * width, width);
    out[i] = static_cast<std::int64_t>(s.next<Order>(first + v));
  }
  differencing = s;
}

template void expand_group<0>(const BitSpan&, std::int64_t, const SecondOrderGroup&, std::int64_t*,
                              SpatialDifferencing&);
template void expand_group<1>(const BitSpan&, std::int64_t, const SecondOrderGroup&, std::int64_t*,
                              SpatialDifferencing&);
template void expand_group<2>(const BitSpan&, std::int64_t, const SecondOrderGroup&, std::int64_t*,
                              SpatialDifferencing&);
template void expand_group<3>(const BitSpan&, std::int64_t, const SecondOrderGroup&, std::int64_t*,
                              SpatialDifferencing&);

}  // namespace dovix
