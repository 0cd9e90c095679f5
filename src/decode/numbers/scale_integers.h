#pragma once

#include <cstdint>

namespace dovix {

// out[i] = float(reference + scale * ints[i]) for i < count: the product and the sum in
// double, each rounded, then one rounding to single; never a fused multiply-add.
void scale_integers(const std::int32_t* ints, std::int64_t count, double reference, double scale,
                    float* out);

// The same for 64-bit integers (second order), with the same result for every integer.
void scale_integers(const std::int64_t* ints, std::int64_t count, double reference, double scale,
                    float* out);

}  // namespace dovix
