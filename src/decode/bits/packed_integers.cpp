#include "decode/bits/packed_integers.h"

#include <array>
#include <utility>

#include "decode/bits/big_endian.h"
#include "decode/bits/packed_groups_avx2.h"

namespace dovix {

namespace {

// With the width fixed at compile time, the octet and bit offsets of the eight integers
// of a group are constants: each integer is one load, two shifts and a store.
template <int Bits>
void unpack_groups_of(const unsigned char* packed, std::int64_t groups, std::int32_t* out) {
  for (std::int64_t g = 0; g < groups; ++g) {
    const unsigned char* p = packed + g * Bits;
    std::int32_t* o = out + g * 8;
    [&]<int... J>(std::integer_sequence<int, J...>) {
      ((o[J] = static_cast<std::int32_t>((load_be64(p + J * Bits / 8) << (J * Bits % 8)) >>
                                         (64 - Bits))),
       ...);
    }
    (std::make_integer_sequence<int, 8>{});
  }
}

// Whole octets need no shifts.
template <>
void unpack_groups_of<8>(const unsigned char* packed, std::int64_t groups, std::int32_t* out) {
  for (std::int64_t i = 0; i < groups * 8; ++i) out[i] = packed[i];
}

template <>
void unpack_groups_of<16>(const unsigned char* packed, std::int64_t groups, std::int32_t* out) {
  for (std::int64_t i = 0; i < groups * 8; ++i) out[i] = packed[2 * i] << 8 | packed[2 * i + 1];
}

using GroupKernel = void (*)(const unsigned char*, std::int64_t, std::int32_t*);

constexpr auto kernels = []<int... B>(std::integer_sequence<int, B...>) {
  return std::array<GroupKernel, sizeof...(B)>{&unpack_groups_of<B + 1>...};
}
(std::make_integer_sequence<int, widest_group_width>{});

}  // namespace

void unpack_groups(const unsigned char* packed, std::int64_t groups, int bits, std::int32_t* out) {
  std::int64_t done = 0;
  if (bits <= widest_avx2_width && avx2_groups_available()) {
    done = unpack_groups_avx2(packed, groups, bits, out);
  }
  kernels[static_cast<std::size_t>(bits - 1)](packed + done * bits, groups - done, out + done * 8);
}

}  // namespace dovix
