#pragma once

#include <cstdint>

namespace dovix {

struct ValueRange {
  double min;
  double max;
};

// The smallest and largest of `count` values, leaving out NaN and every value whose
// distance from 9.999e20 is at most 0.0001 times 9.999e20 (both in double): the missing
// points. Starts from the largest finite single and its negative, and takes a value for
// the minimum when it is less than or equal to it and for the maximum when it is
// greater, so that of zeros of both signs the minimum is the last and the maximum the
// first.
ValueRange value_range(const float* values, std::int64_t count);

}  // namespace dovix
