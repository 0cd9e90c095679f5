#pragma once

#include <cstdint>
#include <cstdio>

namespace dovix {

// IEEE block, the same on every host: when `headers`, the length word count * 4 as an
// unsigned 32-bit integer, most significant octet first; each value as the big-endian
// IEEE single of flt2ieee; the length word again. The caller has checked that the length
// word can hold count * 4. Always returns 0.
int wrtieee(const float* values, std::int64_t count, int headers, std::FILE* dump);

// wrtieee in two steps, for values made in one thread and written in another: the `count`
// native singles at `octets` become their big-endian IEEE octets, in place; then those
// octets go out as wrtieee writes them.
void encode_ieee_in_place(unsigned char* octets, std::int64_t count);
void write_ieee_octets(const unsigned char* octets, std::int64_t count, int headers,
                       std::FILE* dump);

}  // namespace dovix
