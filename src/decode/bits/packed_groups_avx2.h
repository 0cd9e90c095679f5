#pragma once

#include <cstdint>

namespace dovix {

// Widths that the AVX2 kernel unpacks: each integer lies in four octets from an octet
// boundary, whatever its bit offset.
inline constexpr int widest_avx2_width = 25;

// True when this processor runs the AVX2 kernel (and the program was built with it).
bool avx2_groups_available();

// Unpacks groups of eight unsigned integers of `bits` bits (1 to widest_avx2_width) as
// unpack_groups does, eight in one step, and returns how many groups it did: those whose
// loads end within the octets [packed, packed + groups * bits + 8). The caller unpacks
// the rest. Only where avx2_groups_available().
std::int64_t unpack_groups_avx2(const unsigned char* packed, std::int64_t groups, int bits,
                                std::int32_t* out);

}  // namespace dovix
