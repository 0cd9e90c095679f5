#pragma once

namespace dovix {

// Room for the text of any single with float_text, without a terminating zero.
inline constexpr int float_text_size = 16;

// Writes into `out` the text printf's "%g" gives for `value` widened to double (six
// significant digits, the shorter of fixed and exponent notation, trailing zeros dropped)
// and returns its length; no terminating zero. The value is rounded to six digits in
// double, and where that rounding cannot be told apart from a tie the text comes from
// snprintf itself, so every single gives exactly printf's text (bench/float_text_exhaustive
// checks all 2^32 of them).
int float_text(float value, char* out);

}  // namespace dovix
