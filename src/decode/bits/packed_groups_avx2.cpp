#include "decode/bits/packed_groups_avx2.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define DOVIX_AVX2_GROUPS 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>

namespace dovix {

#ifdef DOVIX_AVX2_GROUPS

namespace {

// For one width: a 16-octet load at the group's first octet for integers 0 to 3 and one
// at octet `high_start` for integers 4 to 7; in each half of the register the shuffle
// puts the four octets that hold an integer into its lane, most significant first, the
// shift left drops the bits before it, and a shift right by 32 - bits the bits after it.
struct GroupShape {
  int high_start = 0;
  alignas(32) std::array<unsigned char, 32> shuffle{};
  alignas(32) std::array<std::uint32_t, 8> shift{};
};

constexpr GroupShape shape_of(int bits) {
  GroupShape s;
  s.high_start = 4 * bits / 8;
  for (int j = 0; j < 8; ++j) {
    const int first_bit = j * bits;
    const int octet = first_bit / 8 - (j < 4 ? 0 : s.high_start);
    for (int k = 0; k < 4; ++k) {
      s.shuffle[static_cast<std::size_t>(4 * j + k)] = static_cast<unsigned char>(octet + 3 - k);
    }
    s.shift[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(first_bit % 8);
  }
  return s;
}

constexpr auto shapes = [] {
  std::array<GroupShape, widest_avx2_width + 1> all{};
  for (int bits = 1; bits <= widest_avx2_width; ++bits)
    all[static_cast<std::size_t>(bits)] = shape_of(bits);
  return all;
}();

__attribute__((target("avx2"))) void unpack_steps(const unsigned char* packed, std::int64_t groups,
                                                  int bits, std::int32_t* out) {
  const GroupShape& s = shapes[static_cast<std::size_t>(bits)];
  const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.shuffle.data()));
  const __m256i shift = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.shift.data()));
  const __m128i right = _mm_cvtsi32_si128(32 - bits);
  for (std::int64_t g = 0; g < groups; ++g) {
    const unsigned char* p = packed + g * bits;
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + s.high_start));
    __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    v = _mm256_shuffle_epi8(v, shuffle);
    v = _mm256_srl_epi32(_mm256_sllv_epi32(v, shift), right);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + g * 8), v);
  }
}

}  // namespace

bool avx2_groups_available() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}

std::int64_t unpack_groups_avx2(const unsigned char* packed, std::int64_t groups, int bits,
                                std::int32_t* out) {
  // Group g reads up to octet g * bits + high_start + 16, which must not pass the
  // groups * bits + 8 octets the caller vouches for.
  const std::int64_t last_end =
      groups * bits + 8 - 16 - shapes[static_cast<std::size_t>(bits)].high_start;
  const std::int64_t steps = last_end < 0 ? 0 : std::min(groups, last_end / bits + 1);
  unpack_steps(packed, steps, bits, out);
  return steps;
}

#else

bool avx2_groups_available() {
  return false;
}

std::int64_t unpack_groups_avx2(const unsigned char*, std::int64_t, int, std::int32_t*) {
  return 0;
}

#endif

}  // namespace dovix
