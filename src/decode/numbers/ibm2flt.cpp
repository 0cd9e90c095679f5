#include "decode/numbers/ibm2flt.h"

namespace dovix {

double ibm2flt(const unsigned char* octets) {
  const bool negative = octets[0] & 0x80;
  const double fraction = octets[1] << 16 | octets[2] << 8 | octets[3];
  const int exponent = (octets[0] & 0x7F) - 64;
  // 16 to the power |exponent| by repeated squaring; each step is a power of two.
  int n = exponent < 0 ? -exponent : exponent;
  double r = 1.0, q = 16.0;
  while (n != 0) {
    if (n & 1) r *= q;
    q *= q;
    n >>= 1;
  }
  if (exponent < 0) r = 1.0 / r;
  r = (r * fraction) / 16777216.0;
  return negative ? -r : r;
}

}  // namespace dovix
