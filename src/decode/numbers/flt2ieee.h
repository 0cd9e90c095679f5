#pragma once

namespace dovix {

// Writes `value` as the 4 octets of a big-endian IEEE 754 single, computed arithmetically
// (never from the host's representation). Subnormals, infinities and NaN get their IEEE
// encodings. Always returns 0.
int flt2ieee(float value, unsigned char* octets);

}  // namespace dovix
