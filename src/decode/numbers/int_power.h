#pragma once

namespace dovix {

// base to the power `power` by repeated squaring, the reciprocal taken first for a
// negative power. Each product is rounded to double in turn, so int_power(10.0, -2) is
// 0.1 * 0.1 = 0.010000000000000002: the scale factors of every value depend on this order.
double int_power(double base, int power);

}  // namespace dovix
