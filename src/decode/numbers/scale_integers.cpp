#include "decode/numbers/scale_integers.h"

// The loops are also built for AVX2: four doubles a step instead of two.
#include <bit>
#include <cmath>

#include "decode/bits/vector_clones.h"

namespace dovix {

namespace {

// 2^52 + 2^51: added to an integer x with -2^51 <= x < 2^51 in the bits of a double, it
// gives the double 2^52 + 2^51 + x exactly, and subtracting it leaves x, exactly. Unlike a
// conversion of a 64-bit integer, these are vector operations without AVX-512.
constexpr double magic = 0x1.8p52;
constexpr std::uint64_t magic_bits = std::bit_cast<std::uint64_t>(magic);
constexpr std::uint64_t half_range = std::uint64_t{1} << 51;

// False when an integer lies outside the range; the values written are then not all right.
DOVIX_VECTOR_CLONES
bool scale_in_range(const std::int64_t* ints, std::int64_t count, double reference, double scale,
                    float* out) {
  std::uint64_t outside = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const auto x = static_cast<std::uint64_t>(ints[i]);
    outside |= (x + half_range) >> 52;
    const double d = std::bit_cast<double>(x + magic_bits) - magic;
    out[i] = static_cast<float>(reference + scale * d);
  }
  return outside == 0;
}

}  // namespace

DOVIX_VECTOR_CLONES
void scale_integers(const std::int32_t* ints, std::int64_t count, double reference, double scale,
                    float* out) {
  for (std::int64_t i = 0; i < count; ++i) {
    out[i] = static_cast<float>(reference + scale * static_cast<double>(ints[i]));
  }
}

bool single_precision_exact(int bits, double reference, double scale) {
  int exponent = 0;
  // scale = 2^(exponent - 1), and scale * (2^bits - 1) a normal single or zero.
  const bool power_of_two = std::frexp(scale, &exponent) == 0.5;
  return bits >= 0 && bits <= 24 && power_of_two && exponent - 1 >= -126 &&
         exponent - 1 + bits <= 127 &&
         static_cast<double>(static_cast<float>(reference)) == reference;
}

DOVIX_VECTOR_CLONES
void scale_integers_in_single(const std::int32_t* ints, std::int64_t count, float reference,
                              float scale, float* out) {
  for (std::int64_t i = 0; i < count; ++i) {
    out[i] = reference + scale * static_cast<float>(ints[i]);
  }
}

void scale_integers(const std::int64_t* ints, std::int64_t count, double reference, double scale,
                    float* out) {
  if (scale_in_range(ints, count, reference, scale, out)) return;
  for (std::int64_t i = 0; i < count; ++i) {
    out[i] = static_cast<float>(reference + scale * static_cast<double>(ints[i]));
  }
}

}  // namespace dovix
