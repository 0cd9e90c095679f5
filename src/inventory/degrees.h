#pragma once

namespace dovix {

// Millidegrees to degrees by a multiplication by 0.001, not a division by 1000: the two
// can differ in the last bit, and so in a printed digit.
inline double degrees(int millidegrees) {
  return static_cast<double>(millidegrees) * 0.001;
}

}  // namespace dovix
