/*
 * Assembles GRIB edition 1 records in memory, plus the octet strings and files that tests put
 * around them. The section builders place fields by octet number through the put_ writers and
 * leave the length octets at zero. GribRecord::bytes() then works on those sections: it fills in
 * lengths and section flags, joins the sections behind the indicator and applies any overrides.
 * The record makers at the end combine the builders into ready examples.
 */
#include "support/grib_builder.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dovix::test {

namespace {

// Only enlarges, so fields can be written in any order without cutting off octets that are already
// there.
void grow(Octets& section, int last_octet) {
  if (section.size() < static_cast<std::size_t>(last_octet)) section.resize(last_octet, 0);
}

// `at` is a 0-based index, unlike the octet numbers of the put_ writers, and nothing grows here:
// the three octets must exist already.
void put_length(Octets& octets, std::size_t at, std::uint32_t value) {
  octets[at] = static_cast<std::uint8_t>(value >> 16);
  octets[at + 1] = static_cast<std::uint8_t>(value >> 8);
  octets[at + 2] = static_cast<std::uint8_t>(value);
}

}  // namespace

void put_u8(Octets& s, int octet, unsigned value) {
  grow(s, octet);
  s[octet - 1] = static_cast<std::uint8_t>(value);
}

void put_u16(Octets& s, int octet, unsigned value) {
  grow(s, octet + 1);
  s[octet - 1] = static_cast<std::uint8_t>(value >> 8);
  s[octet] = static_cast<std::uint8_t>(value);
}

void put_u24(Octets& s, int octet, unsigned value) {
  grow(s, octet + 2);
  s[octet - 1] = static_cast<std::uint8_t>(value >> 16);
  s[octet] = static_cast<std::uint8_t>(value >> 8);
  s[octet + 1] = static_cast<std::uint8_t>(value);
}

// Sets the top bit for a negative value instead of using two's complement: -2 becomes 0x8002. A
// magnitude above 0x7FFF would run into the sign bit.
void put_signed16(Octets& s, int octet, int value) {
  const unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  put_u16(s, octet, magnitude | (value < 0 ? 0x8000u : 0u));
}

// The same scheme in three octets: -90000 has the magnitude 0x015F90 and is stored as 0x815F90.
void put_signed24(Octets& s, int octet, int value) {
  const unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  put_u24(s, octet, magnitude | (value < 0 ? 0x800000u : 0u));
}

// The first octet holds the sign and a power of 16 offset by 64, the other three a 24-bit
// fraction. For 100.0 two divisions by 16 give 0.390625 with exponent 66, so the octets are 42 64
// 00 00 in hex.
std::array<std::uint8_t, 4> ibm_octets(double value) {
  std::array<std::uint8_t, 4> o{};
  // Zero has to leave here: multiplying it by 16 would never bring it up to 1/16, and the second
  // loop would not end.
  if (value == 0.0) return o;
  const bool negative = value < 0;
  double m = std::fabs(value);
  int exponent = 64;
  // Normalise so that 1/16 <= m < 1: the fraction's first hex digit is not 0.
  while (m >= 1.0) {
    m /= 16.0;
    ++exponent;
  }
  while (m < 1.0 / 16.0) {
    m *= 16.0;
    --exponent;
  }
  // m is below 1, so the product stays below 2^24 and fits three octets; the cast drops the bits
  // beyond that.
  const auto fraction = static_cast<std::uint32_t>(m * 16777216.0);
  o[0] = static_cast<std::uint8_t>((negative ? 0x80 : 0) | exponent);
  o[1] = static_cast<std::uint8_t>(fraction >> 16);
  o[2] = static_cast<std::uint8_t>(fraction >> 8);
  o[3] = static_cast<std::uint8_t>(fraction);
  return o;
}

Octets pack_bits(const std::vector<std::uint64_t>& values, int bits) {
  // Rounds up to whole octets: three values of 12 bits are 36 bits and take 5 octets, the last 4
  // bits staying zero.
  Octets out((values.size() * static_cast<std::size_t>(bits) + 7) / 8, 0);
  std::size_t bit = 0;
  for (std::uint64_t v : values) {
    for (int b = bits - 1; b >= 0; --b, ++bit) {
      // Shifting a 64-bit value by 64 or more is undefined, so the leading bits of a wider field
      // are left at zero.
      if (b < 64 && ((v >> b) & 1u)) out[bit / 8] |= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    }
  }
  return out;
}

Octets default_pds(int length) {
  Octets pds(static_cast<std::size_t>(length < 28 ? 28 : length), 0);
  put_u8(pds, 4, 2);    // parameter table version
  put_u8(pds, 5, 7);    // centre
  put_u8(pds, 6, 80);   // process
  put_u8(pds, 7, 2);    // grid identifier
  put_u8(pds, 9, 11);   // parameter: TMP
  put_u8(pds, 10, 1);   // level type: sfc
  put_u8(pds, 13, 96);  // 96-03-18 00h
  put_u8(pds, 14, 3);
  put_u8(pds, 15, 18);
  put_u8(pds, 16, 0);
  put_u8(pds, 18, 1);   // time unit: hour
  put_u8(pds, 25, 20);  // century
  return pds;
}

Octets latlon_gds(int nx, int ny, int lat1, int lon1, int lat2, int lon2, int dlon, int dlat,
                  int scan) {
  Octets gds(32, 0);
  put_u8(gds, 6, 0);
  put_u16(gds, 7, static_cast<unsigned>(nx));
  put_u16(gds, 9, static_cast<unsigned>(ny));
  put_signed24(gds, 11, lat1);
  put_signed24(gds, 14, lon1);
  put_u8(gds, 17, 0x80);
  put_signed24(gds, 18, lat2);
  put_signed24(gds, 21, lon2);
  put_signed16(gds, 24, dlon);
  put_signed16(gds, 26, dlat);
  put_u8(gds, 28, static_cast<unsigned>(scan));
  return gds;
}

Octets gaussian_gds(int nx, int ny, int circles, int lat1, int lon1, int lat2, int lon2, int dlon,
                    int scan) {
  // Borrows the latitude/longitude layout with a zero dlat, then overwrites the grid type and
  // octets 26-27. The overwriting must come second, or the borrowed values would stand.
  Octets gds = latlon_gds(nx, ny, lat1, lon1, lat2, lon2, dlon, 0, scan);
  put_u8(gds, 6, 4);
  put_u16(gds, 26, static_cast<unsigned>(circles));
  return gds;
}

Octets quasi_regular_gds(Octets base, const std::vector<unsigned>& rows, int vertical,
                         bool columns) {
  // Cuts off anything after octet 32, such as a list from an earlier call, before the new tail is
  // added.
  base.resize(32);
  const auto count = static_cast<unsigned>(rows.size());
  put_u8(base, 4, static_cast<unsigned>(vertical));
  put_u8(base, 5, 33);
  // 65535, all bits set, marks the dimension that varies; the other one holds the number of list
  // entries.
  put_u16(base, 7, columns ? count : 65535);
  put_u16(base, 9, columns ? 65535 : count);
  // Each vertical coordinate takes 4 octets, so with two of them the section is 40 octets long
  // here and the list starts at octet 41.
  base.resize(32 + 4 * static_cast<std::size_t>(vertical), 0);
  for (const unsigned n : rows) {
    base.push_back(static_cast<std::uint8_t>(n >> 8));
    base.push_back(static_cast<std::uint8_t>(n));
  }
  return base;
}

Octets polar_stereographic_gds(int nx, int ny, int lat1, int lon1, int orientation, int dx, int dy,
                               bool south, int scan) {
  Octets gds(32, 0);
  put_u8(gds, 6, 5);
  put_u16(gds, 7, static_cast<unsigned>(nx));
  put_u16(gds, 9, static_cast<unsigned>(ny));
  put_signed24(gds, 11, lat1);
  put_signed24(gds, 14, lon1);
  put_u8(gds, 17, 0x08);
  put_signed24(gds, 18, orientation);
  put_signed24(gds, 21, dx);
  put_signed24(gds, 24, dy);
  put_u8(gds, 27, south ? 0x80 : 0x00);
  put_u8(gds, 28, static_cast<unsigned>(scan));
  return gds;
}

Octets make_bms(const std::vector<bool>& bits, unsigned predefined) {
  Octets bms(6, 0);
  std::vector<std::uint64_t> as_ints(bits.begin(), bits.end());
  const Octets map = pack_bits(as_ints, 1);
  bms.insert(bms.end(), map.begin(), map.end());
  // Ten points need 2 octets, which leaves 16 - 10 = 6 unused bits.
  put_u8(bms, 4, static_cast<unsigned>(map.size() * 8 - bits.size()));
  put_u16(bms, 5, predefined);
  return bms;
}

Octets make_bds(const std::vector<std::uint64_t>& values, const BdsFields& f) {
  Octets bds(11, 0);
  const Octets packed = pack_bits(values, f.bits_per_value);
  bds.insert(bds.end(), packed.begin(), packed.end());
  bds.insert(bds.end(), static_cast<std::size_t>(f.extra_octets), 0);
  // Counts only the padding inside the packed data, not the extra octets: three 12-bit values fill
  // 36 of 40 bits and give 4.
  const std::size_t unused = packed.size() * 8 - values.size() * f.bits_per_value;
  put_u8(bds, 4, (f.flags & 0xF0u) | static_cast<unsigned>(unused & 0x0F));
  put_signed16(bds, 5, f.binary_scale);
  const auto ref = ibm_octets(f.reference);
  for (int i = 0; i < 4; ++i) bds[6 + i] = ref[i];
  put_u8(bds, 11, static_cast<unsigned>(f.bits_per_value));
  return bds;
}

Octets GribRecord::bytes() const {
  // Lengths and flags go into copies, so the record itself stays as the test set it and can be
  // changed and written again.
  Octets p = pds;
  put_length(p, 0, pds_length.value_or(static_cast<std::uint32_t>(p.size())));
  // The flags announce the sections that are present; an override can make them disagree with what
  // follows.
  std::uint8_t flags = (gds ? 0x80 : 0) | (bms ? 0x40 : 0);
  p[7] = section_flags.value_or(flags);

  Octets out;
  out.reserve(8 + p.size() + (gds ? gds->size() : 0) + (bms ? bms->size() : 0) + bds.size() +
              end.size());
  for (const std::uint8_t o :
       {std::uint8_t{'G'}, std::uint8_t{'R'}, std::uint8_t{'I'}, std::uint8_t{'B'}, std::uint8_t{0},
        std::uint8_t{0}, std::uint8_t{0}, edition}) {
    out.push_back(o);
  }
  out.insert(out.end(), p.begin(), p.end());
  auto append = [&out](const Octets& section, std::optional<std::uint32_t> length) {
    Octets s = section;
    // A section shorter than three octets has no room for a length and is written as it is.
    if (s.size() >= 3) put_length(s, 0, length.value_or(static_cast<std::uint32_t>(s.size())));
    out.insert(out.end(), s.begin(), s.end());
  };
  if (gds) append(*gds, gds_length);
  if (bms) append(*bms, bms_length);
  // Taken before the BDS is appended, because the large-record coding comes back to this place to
  // replace the length.
  const std::size_t bds_offset = out.size();
  append(bds, bds_length);
  out.insert(out.end(), end.begin(), end.end());
  // Comes after the end marker so that the computed total covers the whole record, the 8 octets of
  // the indicator included.
  put_length(out, 4, total_length.value_or(static_cast<std::uint32_t>(out.size())));
  if (large_record_coding) {
    // Rounds up to units of 120. A record of 1000004 octets gives 8334 units, which is 1000080,
    // and the BDS length field then holds the excess over 1000000, 80. Both fields replace
    // whatever was written before, overrides included.
    const std::size_t units = (out.size() - 4 + 119) / 120;
    put_length(out, 4, static_cast<std::uint32_t>(0x800000 | units));
    put_length(out, bds_offset, static_cast<std::uint32_t>(units * 120 - (out.size() - 4)));
  }
  return out;
}

GribRecord sample_record() {
  GribRecord r;
  put_signed16(r.pds, 27, 1);  // D = 1
  r.gds = latlon_gds(144, 73);
  std::vector<std::uint64_t> ints(144 * 73);
  // 37 and 1098 have no common factor, so the 10512 points run through every integer from 0 to
  // 1097, all within 12 bits.
  for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = (i * 37) % 1098;  // 0..1097
  BdsFields f;
  f.bits_per_value = 12;
  f.reference = 2005.0;
  r.bds = make_bds(ints, f);
  return r;
}

GribRecord large_record(bool bitmap) {
  GribRecord r;
  r.gds = latlon_gds(400, 250);
  std::vector<std::uint64_t> values;
  std::vector<bool> present;
  for (int i = 0; i < 400 * 250; ++i) {
    // A missing point gets a 0 bit and no packed value, so with the bitmap 66666 values stand for
    // 100000 points.
    present.push_back(!bitmap || i % 3 != 0);
    if (present.back()) values.push_back(static_cast<std::uint64_t>(i * 7919) % 65536);
  }
  if (bitmap) r.bms = make_bms(present);
  r.bds = make_bds(values, {.bits_per_value = 16, .reference = 100.0});
  return r;
}

Octets concat(const std::vector<Octets>& parts) {
  Octets out;
  for (const Octets& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Octets junk(std::size_t count, std::uint32_t seed) {
  Octets out(count);
  // The shifts and exclusive ors below would keep a zero state at zero for ever, so seed 0 gives
  // the same sequence as seed 1.
  std::uint32_t x = seed ? seed : 1;
  for (std::size_t i = 0; i < count; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    std::uint8_t b = static_cast<std::uint8_t>(x >> 24);
    if (b == 'G') b = 'g';  // never spell "GRIB"
    out[i] = b;
  }
  return out;
}

Octets edition2_message(std::uint64_t size) {
  Octets m = {'G', 'R', 'I', 'B', 0, 0, 0, 2};
  for (int shift = 56; shift >= 0; shift -= 8)
    m.push_back(static_cast<std::uint8_t>(size >> shift));
  // The header already takes 16 octets and "7777" another 4, which is why 20 is the smallest size:
  // anything less would cut into the length field.
  m.resize(size - 4, 0);
  for (int i = 0; i < 4; ++i) m.push_back('7');
  return m;
}

void write_file(const std::string& path, const Octets& octets) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(octets.data()),
          static_cast<std::streamsize>(octets.size()));
  // A failed open is noticed here too, since it leaves the stream in a failed state.
  if (!f) throw std::runtime_error("cannot write " + path);
}

Octets read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that can't be opened gives the same empty result as an empty file.
  if (!f) return {};
  return Octets(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace dovix::test
