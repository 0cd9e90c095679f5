/*
 * Sizes and decodes spherical-harmonic records. spectral_coefficient_count has to come first: it
 * establishes that there is a GDS with J = K = M, which unpack_spectral_complex relies on without
 * checking again, and it gives the count the unpackers expect. Simple packing is one IBM float
 * followed by a run of packed reals. Complex packing merges two streams, IBM floats for low n and
 * packed integers for the rest, into one coefficient order.
 */
#include "decode/packing/spectral.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "decode/bits/bit_span.h"
#include "decode/numbers/ibm2flt.h"
#include "decode/numbers/value_scaling.h"
#include "decode/packing/bds_unpack.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/gds_fields.h"

namespace dovix {

namespace {

bool spherical_harmonic_grid(int type) {
  return type == 50 || type == 60 || type == 70 || type == 80;
}

struct Truncation {
  int j = 0, k = 0, m = 0;
};

Truncation truncation(const unsigned char* gds) {
  return {gds_j(gds), gds_k(gds), gds_m(gds)};
}

// Coefficients stored beyond the BDS are not read: the packed octets end with the BDS.
const unsigned char* bds_end(const RecordSections& sections) {
  return sections.bds + sections.bds_length;
}

constexpr int widest_packed_integer = 64;

}  // namespace

std::int64_t spectral_coefficient_count(const RecordSections& sections) {
  if (!sections.gds || !spherical_harmonic_grid(gds_grid_type(sections.gds))) return -1;
  const Truncation t = truncation(sections.gds);
  if (t.j != t.k || t.k != t.m) return -1;
  // J = 2 has 6 coefficients, so 3 * 4 = 12 reals. The product is taken in 64 bits because a large
  // J would overflow an int.
  return (std::int64_t{t.j} + 1) * (std::int64_t{t.j} + 2);
}

DecodeOutcome unpack_spectral_simple(const RecordSections& sections, float* values,
                                     std::int64_t count) {
  const unsigned char* bds = sections.bds;
  const int bits = bds_bits_per_value(bds);
  if (bits == 0) return DecodeOutcome::refused("spherical harmonics of 0 bits per value");
  if (sections.bds_length < 15) {
    return DecodeOutcome::malformed("spherical-harmonic BDS shorter than its 15-octet header");
  }
  // Must precede the write to values[0], which an empty array does not have.
  if (count <= 0) return {};
  values[0] = static_cast<float>(ibm2flt(bds_first_real_octets(bds)));
  const ValueScaling s = value_scaling(sections);
  BDS_unpack(values + 1, bds_first_real_octets(bds) + 4, nullptr, bits, count - 1, s.reference,
             s.scale, bds_end(sections));
  return {};
}

DecodeOutcome unpack_spectral_complex(const RecordSections& sections, float* values,
                                      std::int64_t count) {
  const unsigned char* bds = sections.bds;
  const Truncation t = truncation(sections.gds);
  const int js = bds_sub_truncation_j(bds), ks = bds_sub_truncation_k(bds);
  const int ms = bds_sub_truncation_m(bds);
  if (js != ks || ks != ms) {
    return DecodeOutcome::refused("spherical harmonics, non-triangular sub-truncation");
  }
  // With JS below J, the n = J coefficient of every m is packed, so the packed part is never empty
  // for a matching count.
  if (js >= t.j) return DecodeOutcome::refused("spherical harmonics, sub-truncation not below J");
  const int bits = bds_bits_per_value(bds);
  if (bits > widest_packed_integer) {
    return DecodeOutcome::malformed("complex spherical harmonics of more than 64 bits per value");
  }
  const std::int64_t unpacked = (std::int64_t{js} + 1) * (js + 2);
  // 18 fixed octets, then 4 for each unpacked real: JS = 1 gives 2 * 3 = 6 reals and a header of
  // 42 octets.
  const std::int64_t header = 18 + 4 * unpacked;
  if (header > sections.bds_length) {
    return DecodeOutcome::malformed("complex sub-truncation of " + std::to_string(unpacked) +
                                    " reals runs past the end of the BDS");
  }
  const std::int64_t packed = count - unpacked;
  const unsigned char* first = bds + header;
  const unsigned char* end = bds_end(sections);
  const BitSpan data(std::span<const unsigned char>(
      first, end > first ? static_cast<std::size_t>(end - first) : std::size_t{0}));
  // This one check covers every read in the loop below, which consumes exactly packed * bits bits
  // when count matches the truncation.
  if (packed < 0 || !data.holds(0, packed * bits)) {
    return DecodeOutcome::malformed("complex packed coefficients run past the end of the BDS");
  }

  // f[n] = 1 / (n(n + 1))^p with p the Laplacian factor; f[0] is never used.
  const double p = bds_laplacian_thousandths(bds) / 1000.0;
  std::vector<double> f(static_cast<std::size_t>(t.j) + 1, 1.0);
  for (int n = 1; n <= t.j; ++n) {
    // For p = 1, f[2] is 1 / (2 * 3), about 0.167.
    f[static_cast<std::size_t>(n)] = 1.0 / std::pow(static_cast<double>(n) * (n + 1), p);
  }
  const ValueScaling s = value_scaling(sections);
  const unsigned char* ibm = bds + 18;
  std::int64_t k = 0;
  std::int64_t at = 0;  // the next packed bit
  // Two cursors advance independently, ibm and at. With J = 2 and JS = 1, (0,0), (0,1) and (1,1)
  // come from the IBM floats, (0,2), (1,2) and (2,2) from the packed bits.
  for (int m = 0; m <= t.m; ++m) {
    for (int n = m; n <= t.j; ++n) {
      const double scale = f[static_cast<std::size_t>(n)];
      if (n <= js) {
        // ECMWF scales the last row of the sub-truncation too; undone the same way.
        const double factor = n == js && n > 0 ? scale : 1.0;
        values[k++] = static_cast<float>(ibm2flt(ibm) * factor);
        values[k++] = static_cast<float>(ibm2flt(ibm + 4) * factor);
        ibm += 8;
        continue;
      }
      const auto x1 = static_cast<std::int64_t>(data.get(at, bits));
      const auto x2 = static_cast<std::int64_t>(data.get(at + bits, bits));
      at += 2 * std::int64_t{bits};
      values[k++] = static_cast<float>(s.exact(x1) * scale);
      // The imaginary part for m = 0 is set to zero, yet its bits are stored, so the cursor has to
      // step over them as well.
      values[k++] = m == 0 ? 0.0f : static_cast<float>(s.exact(x2) * scale);
    }
  }
  return {};
}

}  // namespace dovix
