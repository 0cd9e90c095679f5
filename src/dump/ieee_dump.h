#pragma once

#include <cstdint>
#include <cstdio>

namespace dovix {

// IEEE block, the same on every host: when `headers`, the length word count * 4 as an
// unsigned 32-bit integer, most significant octet first; each value as the big-endian
// IEEE single of flt2ieee; the length word again. The caller has checked that the length
// word can hold count * 4. Always returns 0.
int wrtieee(const float* values, std::int64_t count, int headers, std::FILE* dump);

}  // namespace dovix
