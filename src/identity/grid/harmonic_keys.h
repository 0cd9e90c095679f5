#pragma once

#include <cstdint>

#include "identity/record_keys.h"

namespace dovix::grid_keys {

// Data representation types 50, 60, 70 and 80: spherical harmonics, plain, rotated,
// stretched or both.
bool is_harmonics(int type);

// numberOfPoints of spherical harmonics of pentagonal resolution J, K, M, as ecCodes
// counts them.
std::int64_t harmonic_points(std::int64_t j, std::int64_t k, std::int64_t m);

// Nj (0), numberOfPoints and the pentagonal resolution parameters J, K, M.
void add_harmonic_keys(RecordKeys& keys, const unsigned char* gds, std::int64_t points);

}  // namespace dovix::grid_keys
