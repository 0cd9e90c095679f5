#include "decode/numbers/flt2ieee.h"

#include <cmath>

namespace dovix {

int flt2ieee(float value, unsigned char* octets) {
  double x = value;
  octets[0] = octets[1] = octets[2] = octets[3] = 0;
  if (x == 0.0) return 0;
  if (std::isnan(x)) {
    // A quiet NaN that keeps the sign: exponent all ones, top fraction bit set.
    octets[0] = static_cast<unsigned char>((std::signbit(x) ? 0x80 : 0) | 0x7F);
    octets[1] = 0xC0;
    return 0;
  }
  unsigned char s = 0;
  if (x < 0.0) {
    s = 0x80;
    x = -x;
  }
  if (std::isinf(x)) {
    octets[0] = static_cast<unsigned char>(s | 0x7F);
    octets[1] = 0x80;
    return 0;
  }
  int k = 0;
  const double m = std::frexp(x, &k);
  double f = 2.0 * m - 1.0;
  const int b = k + 126;
  if (b <= 0) {
    // A subnormal single (every single below 2^-126 is one): x = fraction * 2^-149,
    // exactly, so the fraction bits are those of x and no value turns into zero.
    const double t = std::ldexp(x, 149);
    const auto fraction = static_cast<unsigned long>(t);
    octets[0] = s;
    octets[1] = static_cast<unsigned char>(fraction >> 16 & 0x7F);
    octets[2] = static_cast<unsigned char>(fraction >> 8);
    octets[3] = static_cast<unsigned char>(fraction);
    return 0;
  }
  octets[0] = static_cast<unsigned char>(s | (b >> 1));
  f *= 128.0;
  double t = std::floor(f);
  f -= t;
  octets[1] = static_cast<unsigned char>(((b & 1) << 7) | static_cast<int>(t));
  f *= 256.0;
  t = std::floor(f);
  f -= t;
  octets[2] = static_cast<unsigned char>(t);
  octets[3] = static_cast<unsigned char>(std::floor(f * 256.0));
  return 0;
}

}  // namespace dovix
