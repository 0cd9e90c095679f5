#include "decode/second_order_groups.h"

#include <algorithm>

namespace dovix {

void expand_group(const BitSpan& data, std::int64_t position, const SecondOrderGroup& group,
                  std::int64_t* out) {
  const auto length = static_cast<std::int64_t>(group.length);
  const int width = static_cast<int>(group.width);
  // Sums wrap modulo 2^64 rather than overflow: only a malformed record comes near.
  const std::uint64_t first = group.first;
  if (width == 0) {
    std::fill(out, out + length, static_cast<std::int64_t>(first));
    return;
  }
  std::int64_t i = 0;
  if (width <= 56) {
    // Every value whose eight-octet load stays in the data: one load and two shifts each.
    // Value i is at position + i * width; its load stays inside while that is at most
    // bits - 57 (the load's first octet at most size - 8).
    const std::int64_t room = data.bits() - 57 - position;
    const std::int64_t fast = room < 0 ? 0 : std::min(length, room / width + 1);
    const unsigned char* octets = data.octets();
    const int shift = 64 - width;
    for (; i < fast; ++i) {
      const std::int64_t p = position + i * width;
      out[i] =
          static_cast<std::int64_t>(first + ((load_be64(octets + (p >> 3)) << (p & 7)) >> shift));
    }
  }
  for (; i < length; ++i) {
    out[i] = static_cast<std::int64_t>(first + data.get(position + i * width, width));
  }
}

}  // namespace dovix
