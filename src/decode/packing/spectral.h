#pragma once

#include <cstdint>

#include "decode/packing/decode_outcome.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// Spherical-harmonic records: the GDS (grid type 50, 60, 70 or 80) gives the truncation
// J, K, M; a triangular truncation (J = K = M) has (J + 1)(J + 2) reals, the real and
// imaginary part of each coefficient, ordered by m = 0 .. M, then n = m .. J.

// (J + 1)(J + 2) for a record with a spherical-harmonic GDS of triangular truncation;
// -1 otherwise (no such GDS, or a truncation that is not triangular).
std::int64_t spectral_coefficient_count(const RecordSections& sections);

// Spectral simple packing: the real part of (0,0) as an IBM float in BDS octets 12-15,
// every other real simple-packed from octet 16. Fills values[0, count); reals the BDS
// holds no bits for are missing_value, as in simple packing.
DecodeOutcome unpack_spectral_simple(const RecordSections& sections, float* values,
                                     std::int64_t count);

// Spectral complex packing: the sub-truncation JS as IBM floats, the rest packed and
// scaled by the Laplacian factor (n(n + 1))^-p. Fills values[0, count).
DecodeOutcome unpack_spectral_complex(const RecordSections& sections, float* values,
                                      std::int64_t count);

}  // namespace dovix
