/*
 * Lays out data sections for spectral, IEEE and extended-header packings, and the spectral grid
 * section. Each data builder starts from a common 11-octet header, adds the fields of its own
 * packing and then appends the data. Since appending continues at the current end, every fixed
 * octet must be written before the data that follows it. The section length stays zero here.
 */
#include "support/packing_builder.h"

#include <bit>
#include <cstring>

namespace dovix::test {

namespace {

void append(Octets& to, const Octets& from) {
  to.insert(to.end(), from.begin(), from.end());
}

void append_ibm(Octets& to, double value) {
  const auto o = ibm_octets(value);
  to.insert(to.end(), o.begin(), o.end());
}

// The common BDS octets 1-11 (length written by GribRecord::bytes()) with the unused bits
// of `packed_bits` bits of packed data.
Octets bds_header(std::uint8_t flags, const BdsFields& f, std::size_t packed_bits) {
  Octets bds(11, 0);
  // The outer remainder turns 8 into 0 for data that ends on an octet boundary: 36 bits leave 4
  // unused, 40 bits leave none.
  const unsigned unused = static_cast<unsigned>((8 - packed_bits % 8) % 8);
  put_u8(bds, 4, (flags & 0xF0u) | unused);
  put_signed16(bds, 5, f.binary_scale);
  const auto ref = ibm_octets(f.reference);
  for (int i = 0; i < 4; ++i) bds[6 + i] = ref[i];
  put_u8(bds, 11, static_cast<unsigned>(f.bits_per_value));
  return bds;
}

}  // namespace

Octets spectral_gds(int j, int k, int m) {
  Octets gds(32, 0);
  put_u8(gds, 5, 255);
  put_u8(gds, 6, 50);
  put_u16(gds, 7, static_cast<unsigned>(j));
  put_u16(gds, 9, static_cast<unsigned>(k));
  put_u16(gds, 11, static_cast<unsigned>(m));
  put_u8(gds, 13, 1);  // representation type: associated Legendre functions
  put_u8(gds, 14, 1);  // representation mode: complex coefficients
  return gds;
}

Octets make_spectral_simple_bds(double first_real, const std::vector<std::uint64_t>& packed,
                                const BdsFields& f) {
  Octets bds = bds_header(0x80 | f.flags, f, packed.size() * f.bits_per_value);
  // The header ends at octet 11, so this value lands in octets 12-15 and the packed data follows
  // directly.
  append_ibm(bds, first_real);
  append(bds, pack_bits(packed, f.bits_per_value));
  bds.insert(bds.end(), static_cast<std::size_t>(f.extra_octets), 0);
  return bds;
}

Octets make_spectral_complex_bds(int laplacian_thousandths, int js,
                                 const std::vector<double>& unpacked,
                                 const std::vector<std::uint64_t>& packed, const BdsFields& f,
                                 int ks, int ms) {
  Octets bds = bds_header(0xC0 | f.flags, f, packed.size() * f.bits_per_value);
  // Writing octet 14 also creates octets 12 and 13, which are filled in further down.
  put_signed16(bds, 14, laplacian_thousandths);
  put_u8(bds, 16, static_cast<unsigned>(js));
  // A negative ks or ms stands for "same as js".
  put_u8(bds, 17, static_cast<unsigned>(ks < 0 ? js : ks));
  put_u8(bds, 18, static_cast<unsigned>(ms < 0 ? js : ms));
  for (double v : unpacked) append_ibm(bds, v);
  put_u16(bds, 12, static_cast<unsigned>(bds.size() + 8));  // N, not read
  append(bds, pack_bits(packed, f.bits_per_value));
  bds.insert(bds.end(), static_cast<std::size_t>(f.extra_octets), 0);
  return bds;
}

Octets make_ieee_bds(const std::vector<double>& values, int precision) {
  BdsFields f;
  f.bits_per_value = 16;
  // The values are whole octets, so no bits are reported as unused.
  Octets bds = bds_header(0x30, f, 0);
  put_u8(bds, 12, static_cast<unsigned>(precision));
  for (double v : values) {
    std::uint64_t bits = 0;
    int octets = 8;
    if (precision == 1) {
      // The cast rounds to single precision before the bit pattern is taken: 1.0 gives 3F 80 00 00
      // in hex.
      bits = std::bit_cast<std::uint32_t>(static_cast<float>(v));
      octets = 4;
    } else {
      bits = std::bit_cast<std::uint64_t>(v);
    }
    // Shifting from the top octet down gives big-endian order whatever the byte order of the
    // machine.
    for (int i = octets - 1; i >= 0; --i) bds.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return bds;
}

Octets make_extended_bds(const std::vector<std::uint64_t>& values, const BdsFields& f, int nc1,
                         int nc2, std::uint8_t extended_flags) {
  Octets bds = bds_header(0x10 | f.flags, f, values.size() * f.bits_per_value);
  put_u8(bds, 14, extended_flags);
  put_u8(bds, 20, static_cast<unsigned>(nc1));
  put_u8(bds, 22, static_cast<unsigned>(nc2));
  // Writes a zero to grow the header to 24 octets; without it the coefficients would start at
  // octet 23, not 25.
  put_u8(bds, 24, 0);
  for (int i = 0; i < nc1 + nc2; ++i) append_ibm(bds, 1.0);
  append(bds, pack_bits(values, f.bits_per_value));
  bds.insert(bds.end(), static_cast<std::size_t>(f.extra_octets), 0);
  return bds;
}

}  // namespace dovix::test
