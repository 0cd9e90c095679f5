#include "inventory/value_range.h"

#include <cmath>
#include <limits>

#include "decode/numbers/missing_value.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dovix {

namespace {

constexpr double missing = missing_value_in_double;
constexpr double window = 0.0001 * missing_value_in_double;

bool taken(float v) {
  return std::fabs(static_cast<double>(v) - missing) > window;
}

// The singles left out form one closed interval (the distance grows with the value),
// found once from the rule itself.
struct Band {
  float low, high;
};

Band missing_band() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  Band b{static_cast<float>(missing), static_cast<float>(missing)};
  while (!taken(std::nextafter(b.low, -inf))) b.low = std::nextafter(b.low, -inf);
  while (!taken(std::nextafter(b.high, inf))) b.high = std::nextafter(b.high, inf);
  return b;
}

// The range of the values taken, in single: singles widened to double compare as the
// singles do.
struct SingleRange {
  float min, max;
};

// One value at a time, by the rule itself.
SingleRange scan_one_by_one(const float* values, std::int64_t count, SingleRange r) {
  for (std::int64_t i = 0; i < count; ++i) {
    const float v = values[i];
    if (taken(v)) {
      if (v <= r.min) r.min = v;
      if (v > r.max) r.max = v;
    }
  }
  return r;
}

// The lanes of a scan in four or eight: the minimum of every value (NaN passed over:
// minps returns its second operand when unordered) is the answer whenever it lies below
// the band; the maximum likewise when above it, and otherwise the maximum of the values
// below the band is. Only when every value is at or above the band does the minimum need
// the rule (`exact` false).
template <int Lanes>
SingleRange combine_lanes(const float (&lanes)[3][Lanes], const Band& band, bool& exact) {
  constexpr float largest = std::numeric_limits<float>::max();
  SingleRange all{largest, -largest};
  float max_under = -largest;
  for (int j = 0; j < Lanes; ++j) {
    all.min = std::fmin(all.min, lanes[0][j]);
    all.max = std::fmax(all.max, lanes[1][j]);
    max_under = std::fmax(max_under, lanes[2][j]);
  }
  SingleRange r = all;
  if (!(all.max > band.high)) r.max = max_under;
  exact = all.min < band.low;
  return r;
}

#if defined(__SSE2__)
// `count` a multiple of 8.
SingleRange scan_4_lanes(const float* values, std::int64_t count, const Band& band, bool& exact) {
  constexpr float largest = std::numeric_limits<float>::max();
  const __m128 low = _mm_set1_ps(band.low);
  const __m128 start = _mm_set1_ps(-largest);
  __m128 min_all[2] = {_mm_set1_ps(largest), _mm_set1_ps(largest)};
  __m128 max_all[2] = {start, start};
  __m128 max_below[2] = {start, start};
  for (std::int64_t i = 0; i < count; i += 8) {
    for (int k = 0; k < 2; ++k) {
      const __m128 v = _mm_loadu_ps(values + i + 4 * k);
      min_all[k] = _mm_min_ps(v, min_all[k]);
      max_all[k] = _mm_max_ps(v, max_all[k]);
      // Values at or above the band (and NaN) stand in as the starting maximum.
      const __m128 below = _mm_cmplt_ps(v, low);
      const __m128 v_below = _mm_or_ps(_mm_and_ps(below, v), _mm_andnot_ps(below, start));
      max_below[k] = _mm_max_ps(v_below, max_below[k]);
    }
  }
  float lanes[3][4];
  _mm_storeu_ps(lanes[0], _mm_min_ps(min_all[0], min_all[1]));
  _mm_storeu_ps(lanes[1], _mm_max_ps(max_all[0], max_all[1]));
  _mm_storeu_ps(lanes[2], _mm_max_ps(max_below[0], max_below[1]));
  return combine_lanes(lanes, band, exact);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The same in eight lanes, for processors with AVX (chosen at run time); `count` a
// multiple of 16.
__attribute__((target("avx"))) SingleRange scan_8_lanes(const float* values, std::int64_t count,
                                                        const Band& band, bool& exact) {
  constexpr float largest = std::numeric_limits<float>::max();
  const __m256 low = _mm256_set1_ps(band.low);
  const __m256 start = _mm256_set1_ps(-largest);
  __m256 min_all[2] = {_mm256_set1_ps(largest), _mm256_set1_ps(largest)};
  __m256 max_all[2] = {start, start};
  __m256 max_below[2] = {start, start};
  for (std::int64_t i = 0; i < count; i += 16) {
    for (int k = 0; k < 2; ++k) {
      const __m256 v = _mm256_loadu_ps(values + i + 8 * k);
      min_all[k] = _mm256_min_ps(v, min_all[k]);
      max_all[k] = _mm256_max_ps(v, max_all[k]);
      const __m256 below = _mm256_cmp_ps(v, low, _CMP_LT_OQ);
      const __m256 v_below = _mm256_or_ps(_mm256_and_ps(below, v), _mm256_andnot_ps(below, start));
      max_below[k] = _mm256_max_ps(v_below, max_below[k]);
    }
  }
  float lanes[3][8];
  _mm256_storeu_ps(lanes[0], _mm256_min_ps(min_all[0], min_all[1]));
  _mm256_storeu_ps(lanes[1], _mm256_max_ps(max_all[0], max_all[1]));
  _mm256_storeu_ps(lanes[2], _mm256_max_ps(max_below[0], max_below[1]));
  return combine_lanes(lanes, band, exact);
}

bool has_avx() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has;
}
#endif

}  // namespace

ValueRange value_range(const float* values, std::int64_t count) {
  static const Band band = missing_band();
  constexpr float largest = std::numeric_limits<float>::max();
  SingleRange r{largest, -largest};
  std::int64_t done = 0;
  bool exact = true;
#if defined(__x86_64__) && defined(__GNUC__)
  if (count >= 16 && has_avx()) {
    done = count / 16 * 16;
    r = scan_8_lanes(values, done, band, exact);
  }
#endif
#if defined(__SSE2__)
  if (done == 0 && count >= 8) {
    done = count / 8 * 8;
    r = scan_4_lanes(values, done, band, exact);
  }
#endif
  if (!exact) r.min = scan_one_by_one(values, done, {largest, -largest}).min;
  r = scan_one_by_one(values + done, count - done, r);
  // Only a zero result can depend on the order: the minimum is the last zero, the
  // maximum the first.
  if (r.min == 0.0f) {
    for (std::int64_t k = count - 1; k >= 0; --k) {
      if (values[k] == 0.0f) {
        r.min = values[k];
        break;
      }
    }
  }
  if (r.max == 0.0f) {
    for (std::int64_t k = 0; k < count; ++k) {
      if (values[k] == 0.0f) {
        r.max = values[k];
        break;
      }
    }
  }
  return {r.min, r.max};
}

}  // namespace dovix
