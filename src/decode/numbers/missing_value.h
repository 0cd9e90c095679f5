#pragma once

namespace dovix {

// Stored for every grid point the bitmap marks as missing (and for points the record
// holds no octets for): 9.999e20 rounded to single, IEEE octets 62 58 D1 9A.
inline constexpr float missing_value = 9.999e20f;
// The same value in double, as the listings' rule for the values taken states it.
inline constexpr double missing_value_in_double = 9.999e20;
static_assert(static_cast<float>(missing_value_in_double) == missing_value);

}  // namespace dovix
