#pragma once

// Big-endian numbers from octets, whatever the host's order: one load and a byte swap,
// which the compiler vectorises in loops.

#include <bit>
#include <cstdint>
#include <cstring>

namespace dovix {

// The big-endian unsigned number of T's size (4 or 8 octets) at `p`.
template <class T>
T load_big_endian(const unsigned char* p) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  T x;
  std::memcpy(&x, p, sizeof x);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof x == 4) {
      x = __builtin_bswap32(x);
    } else {
      x = __builtin_bswap64(x);
    }
  }
  return x;
}

// Eight octets from `p` as one big-endian number.
inline std::uint64_t load_be64(const unsigned char* p) {
  return load_big_endian<std::uint64_t>(p);
}

}  // namespace dovix
