#include "dump/float_text.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dovix {

namespace {

// Decimal exponents that a single's six digits can need: from its smallest subnormal
// (about 1.4e-45) to its largest value (about 3.4e38), and the scale factors 10^(5 - X).
constexpr int lowest_exponent = -46;
constexpr int highest_exponent = 39;

// 10^k for k from 5 - highest_exponent to 5 - lowest_exponent, each the double nearest
// to it (the compiler rounds the literals; exact up to 10^22).
struct PowersOfTen {
  std::array<double, highest_exponent - lowest_exponent + 1> table{};
  constexpr PowersOfTen() {
    // Built from exact decimal literals rather than by repeated multiplication, so that
    // each entry is correctly rounded.
    constexpr double literals[] = {
        1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22,
        1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
        1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,
        1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,
        1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,  1e29,  1e30,
        1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39,  1e40,  1e41,  1e42,  1e43,
        1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51};
    static_assert(std::size(literals) == highest_exponent - lowest_exponent + 1);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = literals[i];
  }
  // 10^k, k from 5 - highest_exponent.
  constexpr double operator()(int k) const { return table[k - (5 - highest_exponent)]; }
};
constexpr PowersOfTen power_of_ten;

// "000" to "999".
constexpr auto three_digits = [] {
  std::array<char, 3000> t{};
  for (int i = 0; i < 1000; ++i) {
    t[3 * i] = static_cast<char>('0' + i / 100);
    t[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
    t[3 * i + 2] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The trailing zeros of "000" to "999".
constexpr auto trailing_zeros = [] {
  std::array<std::uint8_t, 1000> t{};
  for (int i = 0; i < 1000; ++i) {
    t[i] = static_cast<std::uint8_t>(i == 0 ? 3 : i % 100 == 0 ? 2 : i % 10 == 0 ? 1 : 0);
  }
  return t;
}();

int printf_text(float value, char* out) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  std::memcpy(out, text, static_cast<std::size_t>(n));
  return n;
}

// The product of a single and a power of ten has a relative error of at most about
// 2^-52; the six-digit integer it is rounded to is trusted only when the product lies
// farther than this from a half.
constexpr double tie_margin = 1e-6;

}  // namespace

int float_text(float value, char* out) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  // Zeros, infinities and NaN, whose texts printf spells.
  if (biased == 0xFF || (bits & 0x7FFFFFFF) == 0) return printf_text(value, out);
  const double v = value;
  const double a = v < 0 ? -v : v;

  // X, the decimal exponent of the value rounded to six digits: first from the binary
  // exponent, as floor(log10(2) * (e - 1)) with log10(2) about 78913 / 2^18, then
  // corrected by the scaled value.
  const int binary_exponent =
      biased != 0 ? biased - 126 : std::bit_width(bits & 0x7FFFFF) - 149;  // a < 2^e
  int x = ((binary_exponent - 1) * 78913) >> 18;
  double y = 0.0;
  for (int tries = 0; tries < 3; ++tries) {
    y = a * power_of_ten(5 - x);
    if (y < 99999.5 - tie_margin) {
      --x;
    } else if (y >= 999999.5 + tie_margin) {
      ++x;
    } else {
      break;
    }
  }
  if (y < 99999.5 - tie_margin || y >= 999999.5 + tie_margin) return printf_text(value, out);
  // y is positive, so truncation is its floor.
  const auto whole = static_cast<std::uint32_t>(y);
  const double fraction = y - static_cast<double>(whole);
  // For 10^0 to 10^12 the product is exact (24 bits of the single and at most 28 of 5^k):
  // its fraction is then known, and a half is a true tie, which printf rounds to even.
  // Such ties are common in unpacked values, which are binary fractions.
  const bool exact_product = x <= 5 && x >= 5 - 12;
  if (!exact_product && std::fabs(fraction - 0.5) < tie_margin) return printf_text(value, out);
  // Branch-free: whether a value rounds up follows no pattern a predictor could learn.
  const std::uint32_t up = static_cast<std::uint32_t>(fraction > 0.5) |
                           (static_cast<std::uint32_t>(fraction == 0.5) & whole);
  std::uint32_t digits = whole + (up & 1u);
  // An exact product just under 99999.5 passed the search's margin but has five digits.
  if (digits < 100000) return printf_text(value, out);
  if (digits == 1000000) {
    digits = 100000;
    ++x;
  }

  // The six digits d0 d1 ... d5, and how many remain once trailing zeros are dropped.
  // The copies below have fixed sizes (no library calls); they may write past the text
  // within the float_text_size octets of `out`, and read d's padding.
  char d[12] = {};
  std::memcpy(d, &three_digits[3 * (digits / 1000)], 3);
  std::memcpy(d + 3, &three_digits[3 * (digits % 1000)], 3);
  const int low_zeros = trailing_zeros[digits % 1000];
  const int significant = 6 - low_zeros - (low_zeros == 3 ? trailing_zeros[digits / 1000] : 0);

  char* p = out;
  *p = '-';
  p += v < 0 ? 1 : 0;
  if (x < -4 || x >= 6) {
    *p++ = d[0];
    if (significant > 1) {
      *p++ = '.';
      std::memcpy(p, d + 1, 5);
      p += significant - 1;
    }
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    const int e = x < 0 ? -x : x;
    *p++ = static_cast<char>('0' + e / 10);
    *p++ = static_cast<char>('0' + e % 10);
  } else if (x >= 0) {
    // x + 1 digits before the point, the rest after it.
    std::memcpy(p, d, 6);
    p += x + 1;
    // The point and the digits after it, kept only when there are such digits.
    *p = '.';
    std::memcpy(p + 1, d + x + 1, 5);
    p += significant > x + 1 ? significant - x : 0;
  } else {
    // 0.000ddd: -x - 1 zeros after the point.
    std::memcpy(p, "0.000", 5);
    p += 2 - x - 1;
    std::memcpy(p, d, 6);
    p += significant;
  }
  return static_cast<int>(p - out);
}

}  // namespace dovix
