#pragma once

#include <cstdint>

namespace dovix {

// out[i] = float(reference + scale * ints[i]) for i < count: the product and the sum in
// double, each rounded, then one rounding to single; never a fused multiply-add.
void scale_integers(const std::int32_t* ints, std::int64_t count, double reference, double scale,
                    float* out);

// The same in single precision, where that gives the same result: true when every
// integer of `bits` bits times `scale` is a single (a power of two in range, at most 24
// bits) and `reference` is one. The product is then exact in both precisions and the sum
// of two singles rounded once to single is the sum in double rounded to single (53 bits
// are more than twice 24 + 1: the double rounding is innocuous).
bool single_precision_exact(int bits, double reference, double scale);

// out[i] = reference + scale * ints[i] in single precision, for single_precision_exact.
void scale_integers_in_single(const std::int32_t* ints, std::int64_t count, float reference,
                              float scale, float* out);

// The same for 64-bit integers (second order), with the same result for every integer.
void scale_integers(const std::int64_t* ints, std::int64_t count, double reference, double scale,
                    float* out);

}  // namespace dovix
