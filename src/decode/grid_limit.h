#pragma once

#include <cstdint>

namespace dovix {

// The most grid points whose values are unpacked for one record: 2^27, the bits of the
// longest record GRIB edition 1 can frame (2^24 octets), so one bit per point. Only a
// constant field could claim more, and a few hundred octets claiming a 65535 x 65535
// field would otherwise take 16 GiB and minutes to dump. Fuzzing builds lower it so that
// the limit is met often and cheaply.
#ifdef DOVIX_MAX_GRID_POINTS
inline constexpr std::int64_t max_grid_points = DOVIX_MAX_GRID_POINTS;
#else
inline constexpr std::int64_t max_grid_points = std::int64_t{1} << 27;
#endif

// Every block of -bin and -ieee can then be framed by its 32-bit length words.
static_assert(max_grid_points * 4 < std::int64_t{1} << 31);

}  // namespace dovix
