#pragma once

#include <cstdint>

namespace dovix {

// The number of 0 bits among the first `bit_count` bits of the bitmap at `bitmap`
// (0 when `bitmap` is null). Reads nothing at or past `end`: bits there count as 0,
// missing, as the unpacking treats them.
std::int64_t missing_points(const unsigned char* bitmap, std::int64_t bit_count,
                            const unsigned char* end);

}  // namespace dovix
