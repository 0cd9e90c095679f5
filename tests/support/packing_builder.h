#pragma once

// Builds the BDS (and GDS) of packings other than simple grid-point packing for tests,
// octet by octet as the formats lay them out.

#include <cstdint>
#include <vector>

#include "support/grib_builder.h"

namespace dovix::test {

// A spherical-harmonic GDS (grid type 50) of 32 octets with the truncation J, K, M in
// octets 7-8, 9-10 and 11-12.
Octets spectral_gds(int j, int k, int m);

// Spectral simple packing: the real part of (0,0) as an IBM float in octets 12-15, then
// `packed` with f.bits_per_value bits from octet 16.
Octets make_spectral_simple_bds(double first_real, const std::vector<std::uint64_t>& packed,
                                const BdsFields& f);

// Spectral complex packing (octet 4 = 0xC0 | unused bits): P (the Laplacian factor times
// 1000) in octets 14-15, JS = KS = MS in 16-18 unless `ks`/`ms` are given, the `unpacked`
// reals as IBM floats from octet 19, then `packed` with f.bits_per_value bits.
Octets make_spectral_complex_bds(int laplacian_thousandths, int js,
                                 const std::vector<double>& unpacked,
                                 const std::vector<std::uint64_t>& packed, const BdsFields& f,
                                 int ks = -1, int ms = -1);

// IEEE values (octet 4 = 0x30): precision 1 (singles, `values` rounded to float) or 2
// (doubles) in octet 12, big-endian values from octet 13.
Octets make_ieee_bds(const std::vector<double>& values, int precision);

// Simple packing behind the extended header (octet 4 = 0x10): octet 14 `extended_flags`,
// NC1 and NC2 IBM coefficients (all 1.0) from octet 25, then `values` packed.
Octets make_extended_bds(const std::vector<std::uint64_t>& values, const BdsFields& f, int nc1,
                         int nc2, std::uint8_t extended_flags = 0);

}  // namespace dovix::test
