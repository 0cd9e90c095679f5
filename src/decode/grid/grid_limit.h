#pragma once

#include <cstdint>

#include "grib/record_find/record_length.h"

namespace dovix {

// The most grid points whose values are unpacked for one record. The longest record the
// large-record coding frames (0x7FFFFF x 120 octets) holds more one-bit points than a
// -bin or -ieee block can frame with its 32-bit length words (4 octets per value), so the
// length words set the limit: 2^29 - 1 points. Only a constant field or a record that
// long could claim more, and a few hundred octets claiming a 65535 x 65535 field would
// otherwise take 16 GiB and minutes to dump. Fuzzing builds lower it so that the limit is
// met often and cheaply.
#ifdef DOVIX_MAX_GRID_POINTS
inline constexpr std::int64_t max_grid_points = DOVIX_MAX_GRID_POINTS;
#else
inline constexpr std::int64_t max_grid_points = (std::int64_t{1} << 29) - 1;
static_assert(max_grid_points < longest_record * 8);
#endif

// Every block of -bin and -ieee can then be framed by its 32-bit length words.
static_assert(max_grid_points * 4 < std::int64_t{1} << 31);

}  // namespace dovix
