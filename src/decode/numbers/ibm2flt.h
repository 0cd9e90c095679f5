#pragma once

namespace dovix {

// The IBM System/360 single at `octets` (4 octets, sign, excess-64 base-16 exponent,
// 24-bit fraction) as a double. Exact: every IBM single is a double.
double ibm2flt(const unsigned char* octets);

}  // namespace dovix
