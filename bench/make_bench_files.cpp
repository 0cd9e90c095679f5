// Writes the two input files of the whole-process comparison:
//   DIR/global.grb  about 1 GiB of global 0.25 degree fields (1440 x 721 points), 12 to 24
//                   bits per value, two fields of every time step under a land mask;
//   DIR/small.grb   200,000 records of a 10 x 10 grid at 8 bits per value.
// The fields are smooth with a little noise, so their values print with varied digits.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/grib_builder.h"

using namespace dovix::test;

namespace {

constexpr int global_nx = 1440;
constexpr int global_ny = 721;

struct Field {
  int bits = 16;
  bool masked = false;
  Octets bms;
  Octets bds;
};

// A land mask of about 30% land: a few blobs on a smooth pattern.
bool is_land(int i, int j) {
  const double lon = i * 0.25 * M_PI / 180.0;
  const double lat = (90.0 - j * 0.25) * M_PI / 180.0;
  return std::sin(3.0 * lon) * std::cos(2.0 * lat) + 0.4 * std::sin(7.0 * lon + lat) > 0.55;
}

// A temperature-like field between about 260 and 325 K in `bits` bits per value:
// reference 200 K and a binary scale that makes the full range of the integers 128 K.
Field make_field(int bits, bool masked, unsigned seed) {
  Field f;
  f.bits = bits;
  f.masked = masked;
  const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
  std::vector<std::uint64_t> ints;
  std::vector<bool> present;
  ints.reserve(static_cast<std::size_t>(global_nx) * global_ny);
  std::uint32_t noise = seed * 2654435761u + 1;
  for (int j = 0; j < global_ny; ++j) {
    const double lat = (90.0 - j * 0.25) * M_PI / 180.0;
    for (int i = 0; i < global_nx; ++i) {
      const double lon = i * 0.25 * M_PI / 180.0;
      if (masked) {
        const bool sea = !is_land(i, j);
        present.push_back(sea);
        if (!sea) continue;
      }
      noise = noise * 1664525u + 1013904223u;
      const double shape = 0.5 + 0.35 * std::cos(lat) * std::cos(lat) +
                           0.1 * std::sin(2.0 * lon + seed) * std::cos(3.0 * lat) +
                           0.01 * ((noise >> 8) / 16777216.0 - 0.5);
      const double x = std::floor(shape * static_cast<double>(top));
      ints.push_back(x < 0                          ? 0
                     : x > static_cast<double>(top) ? top
                                                    : static_cast<std::uint64_t>(x));
    }
  }
  BdsFields fields;
  fields.bits_per_value = bits;
  fields.reference = 200.0;
  // 2^bits steps of 2^(7 - bits) K span 128 K.
  fields.binary_scale = 7 - bits;
  f.bds = make_bds(ints, fields);
  if (masked) f.bms = make_bms(present);
  return f;
}

// Each time step holds the same records, as a model's output does: four upper-air
// parameters on ten pressure levels, then two surface fields under the land mask.
constexpr int upper_air_parameters[] = {7, 11, 33, 34};  // HGT TMP UGRD VGRD
constexpr int pressure_levels[] = {1000, 925, 850, 700, 500, 300, 250, 200, 100, 50};
constexpr int masked_parameters[] = {80, 91};  // WTMP ICEC
constexpr int records_per_step = 4 * 10 + 2;

GribRecord global_record(const Field& field, int n) {
  const int step = n / records_per_step;
  const int k = n % records_per_step;
  GribRecord r;
  if (field.masked) {
    put_u8(r.pds, 9, static_cast<unsigned>(masked_parameters[k - 40]));
  } else {
    put_u8(r.pds, 9, static_cast<unsigned>(upper_air_parameters[k % 4]));
    put_u8(r.pds, 10, 100);
    put_u16(r.pds, 11, static_cast<unsigned>(pressure_levels[k / 4]));
  }
  put_u8(r.pds, 15, static_cast<unsigned>(18 + step / 4));  // day
  put_u8(r.pds, 16, static_cast<unsigned>(step % 4 * 6));   // hour
  r.gds = latlon_gds(global_nx, global_ny, 90000, 0, -90000, 359750, 250, 250);
  if (field.masked) r.bms = field.bms;
  r.bds = field.bds;
  return r;
}

bool write_all(std::FILE* out, const Octets& octets) {
  return std::fwrite(octets.data(), 1, octets.size(), out) == octets.size();
}

bool write_global(const std::string& path, double mib) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  // Packing is the slow part: one field per width, reused under many headers.
  const int widths[] = {12, 16, 20, 24, 13, 18};
  std::vector<Field> fields;
  for (unsigned k = 0; k < std::size(widths); ++k)
    fields.push_back(make_field(widths[k], false, k));
  const Field surface = make_field(16, true, 99);
  const auto limit = static_cast<std::size_t>(mib * 1024 * 1024);
  std::size_t written = 0;
  bool ok = true;
  // Whole time steps only, so that every step holds the same records.
  for (int n = 0; ok && (written < limit || n % records_per_step != 0); ++n) {
    const bool masked = n % records_per_step >= 40;
    const Field& field = masked ? surface : fields[static_cast<std::size_t>(n) % fields.size()];
    const Octets record = global_record(field, n).bytes();
    ok = write_all(out, record);
    written += record.size();
  }
  return std::fclose(out) == 0 && ok;
}

bool write_small(const std::string& path, int count) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = true;
  for (int n = 0; ok && n < count; ++n) {
    GribRecord r;
    put_u8(r.pds, 9, static_cast<unsigned>(1 + n % 200));
    put_u8(r.pds, 10, 100);
    put_u16(r.pds, 11, static_cast<unsigned>(10 + (n / 200) % 990));
    put_u8(r.pds, 19, static_cast<unsigned>(n % 50));
    r.gds = latlon_gds(10, 10, 10000, 20000, 1000, 29000, 1000, 1000);
    std::vector<std::uint64_t> ints(100);
    for (std::size_t i = 0; i < ints.size(); ++i)
      ints[i] = (i * 37 + static_cast<std::size_t>(n)) % 256;
    BdsFields fields;
    fields.bits_per_value = 8;
    fields.reference = 250.0;
    fields.binary_scale = -2;
    r.bds = make_bds(ints, fields);
    ok = write_all(out, r.bytes());
  }
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: make_bench_files DIR [MIB [SMALL_RECORDS]]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const double mib = argc > 2 ? std::atof(argv[2]) : 1024.0;
  const int small = argc > 3 ? std::atoi(argv[3]) : 200000;
  if (!write_global(dir + "/global.grb", mib) || !write_small(dir + "/small.grb", small)) {
    std::fprintf(stderr, "make_bench_files: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
