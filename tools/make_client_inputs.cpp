// Writes the GRIB file read by the Octave and numpy client checks, and what went into
// each record, so that a client can work out on its own what every output must hold:
//   DIR/clients.grb     four records, with junk ahead of the first and between two
//   DIR/listing.txt     per record, the 20 numbers of the first line of its -mv listing
//   DIR/listing_text.txt per record, the other three lines: name, ECMWF text, time text
//   DIR/record_K.txt    record K: "nx ny R D E", then per grid point "bit X": its bitmap
//                       bit (1 without a bitmap) and its packed integer (0 where missing)
// A value is float(R * 10^-D + (10^-D * 2^E) * X), which the clients compute themselves.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/grib_builder.h"

using namespace dovix::test;

namespace {

struct ClientRecord {
  GribRecord record;
  int nx = 0;
  int ny = 0;
  double reference = 0;
  int decimal_scale = 0;
  int binary_scale = 0;
  std::vector<bool> present;          // one per grid point
  std::vector<std::uint64_t> ints;    // one per grid point, 0 where missing
  std::vector<long long> grid_group;  // numbers 15-20 of the -mv line
  std::string name;                   // of the parameter, from the standard table
};

// Packs the integers of the present points, under a bitmap when `with_bitmap`.
void pack(ClientRecord& c, int bits, bool with_bitmap) {
  std::vector<std::uint64_t> packed;
  for (std::size_t i = 0; i < c.ints.size(); ++i) {
    if (c.present[i]) packed.push_back(c.ints[i]);
  }
  if (with_bitmap) c.record.bms = make_bms(c.present);
  put_signed16(c.record.pds, 27, c.decimal_scale);
  BdsFields f;
  f.bits_per_value = bits;
  f.reference = c.reference;
  f.binary_scale = c.binary_scale;
  c.record.bds = make_bds(packed, f);
}

void fill(ClientRecord& c, std::uint64_t modulus, std::uint64_t step, unsigned missing_every) {
  const std::size_t n = static_cast<std::size_t>(c.nx) * static_cast<std::size_t>(c.ny);
  c.present.assign(n, true);
  c.ints.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (missing_every != 0 && i % missing_every == 1) {
      c.present[i] = false;
    } else {
      c.ints[i] = (i * step + 3) % modulus;
    }
  }
}

void set_date(Octets& pds, int year, int month, int day, int hour) {
  put_u8(pds, 13, static_cast<unsigned>(year));
  put_u8(pds, 14, static_cast<unsigned>(month));
  put_u8(pds, 15, static_cast<unsigned>(day));
  put_u8(pds, 16, static_cast<unsigned>(hour));
}

unsigned pds(const ClientRecord& c, int octet) {
  return c.record.pds[octet - 1];
}

std::vector<ClientRecord> client_records() {
  std::vector<ClientRecord> all;

  // Temperature on a latitude/longitude grid west of Greenwich: a signed first longitude.
  ClientRecord tmp;
  tmp.name = "TMP";
  tmp.nx = 6;
  tmp.ny = 4;
  tmp.record.gds = latlon_gds(6, 4, 60000, -10000, 52500, 2500, 2500, 2500);
  tmp.grid_group = {60000, -10000, 52500, 2500, 2500, 2500};
  tmp.reference = 2005;
  tmp.decimal_scale = 1;
  fill(tmp, 4096, 173, 0);
  pack(tmp, 12, false);
  all.push_back(tmp);

  // Sea temperature at 500 mb on a Gaussian grid, land masked by a bitmap, negative
  // reference and binary scale; the latitude circles are read unsigned.
  ClientRecord wtmp;
  wtmp.name = "WTMP";
  put_u8(wtmp.record.pds, 9, 80);
  put_u8(wtmp.record.pds, 10, 100);
  put_u16(wtmp.record.pds, 11, 500);
  set_date(wtmp.record.pds, 99, 12, 31, 18);
  put_u8(wtmp.record.pds, 7, 98);
  wtmp.nx = 12;
  wtmp.ny = 4;
  wtmp.record.gds = gaussian_gds(12, 4, 0x8001, 67500, 0, -67500, 330000, 30000);
  wtmp.grid_group = {67500, 0, -67500, 330000, 30000, 32769};
  wtmp.reference = -12.5;
  wtmp.binary_scale = -2;
  fill(wtmp, 1024, 389, 5);
  pack(wtmp, 10, true);
  all.push_back(wtmp);

  // Geopotential on a south polar stereographic grid, 21st century, D = -1 and E = 1.
  ClientRecord hgt;
  hgt.name = "HGT";
  put_u8(hgt.record.pds, 9, 7);
  put_u8(hgt.record.pds, 10, 100);
  put_u16(hgt.record.pds, 11, 850);
  put_u8(hgt.record.pds, 25, 21);
  put_u8(hgt.record.pds, 7, 27);
  set_date(hgt.record.pds, 5, 1, 2, 6);
  hgt.nx = 5;
  hgt.ny = 5;
  hgt.record.gds = polar_stereographic_gds(5, 5, -60000, 120000, -45000, 381000, 190500, true);
  hgt.grid_group = {-60000, 120000, -45000, 1, 381000, 190500};
  hgt.decimal_scale = -1;
  hgt.binary_scale = 1;
  fill(hgt, 64, 29, 0);
  pack(hgt, 6, false);
  all.push_back(hgt);

  // A record with neither GDS nor BMS: nx is the number of packed values, ny is 1.
  ClientRecord bare;
  bare.name = "TMP";
  set_date(bare.record.pds, 100, 7, 4, 12);
  bare.nx = 7;
  bare.ny = 1;
  bare.grid_group = {0, 0, 0, 0, 0, 0};
  bare.reference = 100;
  bare.decimal_scale = 2;
  fill(bare, 256, 97, 0);
  pack(bare, 8, false);
  all.push_back(bare);
  return all;
}

bool write_text(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const bool ok = std::fputs(text.c_str(), f) >= 0;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_client_inputs DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<ClientRecord> records = client_records();
  // Junk ahead of the first record and between the second and third: the byte
  // positions in the listings must count it.
  const std::vector<Octets> gaps = {junk(100), Octets{}, Octets(20, 0), Octets{}};

  std::vector<Octets> parts;
  std::string listing;
  std::string listing_text;
  long long position = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const ClientRecord& c = records[k];
    const Octets octets = c.record.bytes();
    parts.push_back(gaps[k]);
    position += static_cast<long long>(gaps[k].size());
    parts.push_back(octets);

    const long long grid_type = c.record.gds ? (*c.record.gds)[5] : -1;
    const std::vector<long long> numbers = {static_cast<long long>(k + 1),
                                            position,
                                            pds(c, 13),
                                            pds(c, 14),
                                            pds(c, 15),
                                            pds(c, 16),
                                            pds(c, 9),
                                            pds(c, 10),
                                            pds(c, 11) * 256 + pds(c, 12),
                                            c.nx,
                                            c.ny,
                                            grid_type,
                                            pds(c, 25),
                                            pds(c, 7)};
    std::string line;
    for (long long v : numbers) line += std::to_string(v) + " ";
    for (long long v : c.grid_group) line += std::to_string(v) + " ";
    listing += line + "\n";
    // No record is from centre 98, so the ECMWF line is empty; every one is an analysis.
    listing_text += c.name + "\n\nanl:\n";
    position += static_cast<long long>(octets.size());

    char header[128];
    std::snprintf(header, sizeof header, "%d %d %.17g %d %d\n", c.nx, c.ny, c.reference,
                  c.decimal_scale, c.binary_scale);
    std::string points = header;
    for (std::size_t i = 0; i < c.ints.size(); ++i) {
      points += (c.present[i] ? "1 " : "0 ") + std::to_string(c.ints[i]) + "\n";
    }
    if (!write_text(dir + "/record_" + std::to_string(k + 1) + ".txt", points)) {
      std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
      return 1;
    }
  }
  write_file(dir + "/clients.grb", concat(parts));
  if (!write_text(dir + "/listing.txt", listing) ||
      !write_text(dir + "/listing_text.txt", listing_text)) {
    std::fprintf(stderr, "cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
