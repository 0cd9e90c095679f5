#pragma once

// Builds GRIB edition 1 records octet by octet for tests. Every field has a default that
// makes a valid record; tests change the octets they are about, or override the lengths.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dovix::test {

using Octets = std::vector<std::uint8_t>;

// Octet writers; `octet` is the 1-based octet number within `section`, which grows as
// needed. Signed writers store sign and magnitude.
void put_u8(Octets& section, int octet, unsigned value);
void put_u16(Octets& section, int octet, unsigned value);
void put_u24(Octets& section, int octet, unsigned value);
void put_signed16(Octets& section, int octet, int value);
void put_signed24(Octets& section, int octet, int value);

// The 4 octets of an IBM System/360 single for `value`; exact for values with at most
// 24 significant bits (and no rounding is attempted for others: they are truncated).
std::array<std::uint8_t, 4> ibm_octets(double value);

// Packs `values` as unsigned integers of `bits` bits each, most significant bit first,
// with no padding between them; the last octet is padded with zero bits.
Octets pack_bits(const std::vector<std::uint64_t>& values, int bits);

// A PDS of `length` octets (at least 28): centre 7, process 80, grid 2, parameter 11
// (TMP), level type 1 (sfc), level 0, 96-03-18 00h, time unit 1, time range 0,
// century 20. Octets 1-3 and 8 are filled in by GribRecord::bytes().
Octets default_pds(int length = 28);

// A latitude/longitude GDS (type 0) of 32 octets.
Octets latlon_gds(int nx, int ny, int lat1 = 90000, int lon1 = 0, int lat2 = -90000,
                  int lon2 = 357500, int dlon = 2500, int dlat = 2500, int scan = 0);

// A Gaussian GDS (type 4) of 32 octets: like latlon_gds, with the number of latitude
// circles between a pole and the equator (unsigned) in octets 26-27.
Octets gaussian_gds(int nx, int ny, int circles, int lat1 = 88572, int lon1 = 0, int lat2 = -88572,
                    int lon2 = 358125, int dlon = 1875, int scan = 0);

// `base` (a GDS of 32 octets) made quasi-regular: nx 65535 and ny the number of `rows` (or,
// with `columns`, ny 65535 and nx that number), then `vertical` zero vertical coordinates
// and the PL list `rows`. Octet 4 is NV; octet 5 names the first coordinate or the list.
Octets quasi_regular_gds(Octets base, const std::vector<unsigned>& rows, int vertical = 0,
                         bool columns = false);

// A polar stereographic GDS (type 5) of 32 octets; `south` sets the pole flag (octet 27).
Octets polar_stereographic_gds(int nx, int ny, int lat1, int lon1, int orientation, int dx, int dy,
                               bool south, int scan = 64);

// A BMS holding `bits` (1 = point present), padded to whole octets; octet 4 gives the
// unused bits. `predefined` goes in octets 5-6.
Octets make_bms(const std::vector<bool>& bits, unsigned predefined = 0);

struct BdsFields {
  int bits_per_value = 12;
  int binary_scale = 0;    // E, octets 5-6
  double reference = 0.0;  // R, octets 7-10 (through ibm_octets)
  std::uint8_t flags = 0;  // high four bits of octet 4
  int extra_octets = 0;    // zero octets appended after the packed data
};
// A BDS with the packed `values`; octet 4's unused bits are computed from the padding.
Octets make_bds(const std::vector<std::uint64_t>& values, const BdsFields& fields);

struct GribRecord {
  Octets pds = default_pds();
  std::optional<Octets> gds;
  std::optional<Octets> bms;
  Octets bds = make_bds({}, BdsFields{});
  Octets end = {'7', '7', '7', '7'};
  std::uint8_t edition = 1;
  // Section flags (PDS octet 8) follow gds/bms unless given here.
  std::optional<std::uint8_t> section_flags;
  // Lengths written into octets 1-3 (5-7 for the total); computed unless given.
  std::optional<std::uint32_t> total_length, pds_length, gds_length, bms_length, bds_length;
  // IS octets 5-7 and BDS octets 1-3 as the large-record coding writes them: the length
  // in units of 120 octets with the top bit set, the BDS length the remainder.
  bool large_record_coding = false;

  Octets bytes() const;
};

// The sample record of the listings: TMP at sfc, 144 x 73 lat/lon grid, no bitmap,
// 12 bits per value, reference 2005, D = 1 (values 200.5 to 310.2).
GribRecord sample_record();

// A record past the size that a scan reads whole: a 400 x 250 lat/lon grid of 16-bit values
// (about 200 kB), reference 100; under the bitmap every third point, starting with the
// first, is missing (33334 of the 100000).
GribRecord large_record(bool bitmap);

// Concatenates octet strings (records and junk between them).
Octets concat(const std::vector<Octets>& parts);

// `count` octets that never contain "GRIB", from a fixed pseudo-random sequence.
Octets junk(std::size_t count, std::uint32_t seed = 1);

// A GRIB edition 2 message of `size` octets (at least 20): "GRIB", two reserved octets,
// the discipline, edition 2, the total length in 8 octets, then the sections (zeros here)
// and "7777".
Octets edition2_message(std::uint64_t size);

void write_file(const std::string& path, const Octets& octets);
Octets read_file(const std::string& path);

}  // namespace dovix::test
