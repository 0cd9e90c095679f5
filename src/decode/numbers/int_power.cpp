#include "decode/numbers/int_power.h"

namespace dovix {

double int_power(double base, int power) {
  double x = base;
  long long y = power;  // wide, so that negating the lowest int is defined
  if (y < 0) {
    y = -y;
    x = 1.0 / x;
  }
  double r = 1.0;
  while (y != 0) {
    if (y & 1) r *= x;
    x *= x;
    y >>= 1;
  }
  return r;
}

}  // namespace dovix
