#pragma once

#include <cstdint>

namespace dovix {

// The number of 0 bits among the first `bit_count` bits of the bitmap at `bitmap`
// (0 when `bitmap` is null). Reads nothing at or past `end`: bits there count as 0,
// missing, as the unpacking treats them.
std::int64_t missing_points(const unsigned char* bitmap, std::int64_t bit_count,
                            const unsigned char* end);

// The number of 0 bits among bits `from` to `to` (exclusive) of the bitmap, bounded as
// missing_points is: missing_points(to) less missing_points(from), reading only the bits
// between. 0 when `to` <= `from`.
std::int64_t missing_points_between(const unsigned char* bitmap, std::int64_t from, std::int64_t to,
                                    const unsigned char* end);

}  // namespace dovix
