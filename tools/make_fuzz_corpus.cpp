// Writes the seed corpus of the fuzz targets: small GRIB records of every kind the
// decoder distinguishes, each behind a first octet that picks the listing and the dump.

#include <cstdio>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/packing_builder.h"
#include "support/second_order_builder.h"

using namespace dovix::test;

namespace {

GribRecord small_latlon(int nx, int ny, int bits) {
  GribRecord r;
  r.gds = latlon_gds(nx, ny);
  std::vector<std::uint64_t> ints(static_cast<std::size_t>(nx * ny));
  for (std::size_t i = 0; i < ints.size(); ++i) ints[i] = (i * 2654435761u) >> (32 - bits);
  BdsFields f;
  f.bits_per_value = bits;
  f.reference = -12.5;
  f.binary_scale = -3;
  r.bds = make_bds(ints, f);
  return r;
}

// A smooth field of nx x ny integers.
std::vector<std::int64_t> smooth_integers(int nx, int ny) {
  std::vector<std::int64_t> ints;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) ints.push_back(500 + 7 * i + 3 * j * j + (i * j) % 5);
  }
  return ints;
}

// The second-order records of every variant: general extended with each order of spatial
// differencing (boustrophedonic, with a bitmap), row by row, constant width, general (WMO),
// and a general extended header whose group count (octet 21) runs far past the record.
std::vector<Octets> second_order_seeds() {
  std::vector<Octets> seeds;
  const SoHeader header{.binary_scale = -2, .reference = 12.5, .first_order_width = 12};
  for (const int order : {0, 1, 2, 3}) {
    GribRecord r = small_latlon(6, 4, 12);
    SoExtended extended;
    const auto groups = encode_groups(smooth_integers(6, 4), order, {5, 3, 7}, extended);
    extended.spd_width = 14;
    SoHeader h = header;
    if (order == 2) h.extra_flags = 0x04;
    r.bds = general_extended_bds(groups, h, extended);
    seeds.push_back(r.bytes());
  }
  GribRecord masked = small_latlon(5, 5, 7);
  std::vector<bool> bits(25);
  std::vector<std::int64_t> present;
  for (int i = 0; i < 25; ++i) {
    bits[i] = i % 4 != 1;
    if (bits[i]) present.push_back(40 + i * i);
  }
  masked.bms = make_bms(bits);
  SoExtended extended;
  const auto masked_groups = encode_groups(present, 1, {4, 6}, extended);
  masked.bds = general_extended_bds(masked_groups, header, extended);
  seeds.push_back(masked.bytes());

  // Rows of 6 points; groups of 4, 2 and 6 values for the WMO variants.
  std::vector<SoGroup> rows, groups;
  for (std::uint64_t row = 0; row < 4; ++row) {
    rows.push_back({100 + row, static_cast<int>(row + 1), {0, 1, 0, 1, 1, 0}});
  }
  groups = {{7, 3, {0, 1, 2, 3}}, {9, 3, {7, 7}}, {1, 3, {0, 0, 0, 1, 5, 6}}};
  GribRecord by_rows = small_latlon(6, 4, 12);
  by_rows.bds = row_by_row_bds(rows, header);
  seeds.push_back(by_rows.bytes());
  GribRecord constant = small_latlon(6, 2, 12);
  constant.bds = constant_width_bds(groups, 3, header);
  seeds.push_back(constant.bytes());
  GribRecord general = small_latlon(3, 4, 12);
  groups[1].width = 5;
  groups[2].width = 0;
  groups[2].values.assign(6, 0);
  general.bds = general_wmo_bds(groups, header);
  seeds.push_back(general.bytes());

  GribRecord claims = small_latlon(6, 4, 12);
  claims.bds = general_extended_bds({{3, 2, {1, 2, 3}}}, header, {});
  claims.bds[20] = 0x40;
  seeds.push_back(claims.bytes());
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_corpus GRIB_FILE_DIR COMMAND_LINE_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<Octets> seeds;

  seeds.push_back(small_latlon(6, 4, 12).bytes());

  GribRecord bitmap = small_latlon(5, 5, 7);
  std::vector<bool> bits(25);
  std::vector<std::uint64_t> present;
  for (int i = 0; i < 25; ++i) {
    bits[i] = i % 3 != 0;
    if (bits[i]) present.push_back(static_cast<std::uint64_t>(i));
  }
  bitmap.bms = make_bms(bits);
  BdsFields bf;
  bf.bits_per_value = 7;
  bitmap.bds = make_bds(present, bf);
  seeds.push_back(bitmap.bytes());

  GribRecord no_gds;
  no_gds.bds = make_bds({1, 2, 3, 4, 5}, BdsFields{});
  seeds.push_back(no_gds.bytes());

  GribRecord ecmwf = small_latlon(4, 3, 16);
  ecmwf.pds = default_pds(52);
  put_u8(ecmwf.pds, 5, 98);
  put_u16(ecmwf.pds, 44, 1071);
  seeds.push_back(ecmwf.bytes());

  GribRecord gaussian = small_latlon(8, 4, 9);
  put_u8(*gaussian.gds, 6, 4);
  put_u16(*gaussian.gds, 26, 2);
  seeds.push_back(gaussian.bytes());

  GribRecord polar = small_latlon(3, 3, 5);
  put_u8(*polar.gds, 6, 5);
  put_u8(*polar.gds, 27, 0x80);
  seeds.push_back(polar.bytes());

  GribRecord constant = small_latlon(7, 7, 0);
  seeds.push_back(constant.bytes());

  GribRecord wide = small_latlon(3, 2, 33);
  seeds.push_back(wide.bytes());

  GribRecord extended = small_latlon(4, 4, 13);
  extended.bds[3] |= 0x10;
  seeds.push_back(extended.bytes());

  GribRecord short_bds = small_latlon(6, 4, 12);
  short_bds.bds_length = static_cast<std::uint32_t>(short_bds.bds.size() - 1);
  seeds.push_back(short_bds.bytes());

  // One record of each other packing, so that the mutations start from their headers.
  GribRecord harmonics;
  harmonics.gds = spectral_gds(3, 3, 3);  // 20 reals
  const std::vector<std::uint64_t> reals = {9, 1, 4, 1, 5, 9, 2, 6, 5, 3,
                                            5, 8, 9, 7, 9, 3, 2, 3, 8};
  harmonics.bds = make_spectral_simple_bds(271.5, reals, {.bits_per_value = 11});
  seeds.push_back(harmonics.bytes());
  harmonics.bds = make_spectral_complex_bds(-500, 1, {1.5, 0.0, -2.25, 0.0, 0.5, 0.75},
                                            std::vector<std::uint64_t>(14, 77),
                                            {.bits_per_value = 9, .binary_scale = -2});
  seeds.push_back(harmonics.bytes());

  GribRecord ieee = small_latlon(3, 2, 8);
  ieee.bds = make_ieee_bds({1.0, -2.5, 3.25, 1e-3, 4e4, 0.0}, 1);
  seeds.push_back(ieee.bytes());
  ieee.bds = make_ieee_bds({1.0, -2.5, 3.25, 1e-3, 4e4, 0.0}, 2);
  ieee.bms = make_bms({true, true, true, true, true, true, false, false});
  ieee.gds = latlon_gds(4, 2);
  seeds.push_back(ieee.bytes());

  GribRecord matrix = small_latlon(4, 4, 13);
  matrix.bds =
      make_extended_bds(std::vector<std::uint64_t>(16, 1000), {.bits_per_value = 13}, 1, 1);
  seeds.push_back(matrix.bytes());

  // Second order: every variant, spatial differencing, boustrophedonic rows, a bitmap.
  GribRecord second = small_latlon(4, 3, 8);
  const std::vector<SoGroup> rows = {
      {100, 3, {1, 2, 7, 0}}, {90, 0, {0, 0, 0, 0}}, {95, 5, {31, 0, 16, 3}}};
  const SoHeader scaled{.binary_scale = -2, .reference = 250.0, .first_order_width = 8};
  second.bds = row_by_row_bds(rows, scaled);
  seeds.push_back(second.bytes());
  second.bds = general_wmo_bds(rows, scaled);
  seeds.push_back(second.bytes());
  second.bds =
      constant_width_bds({{100, 5, {1, 2, 7, 0, 4, 4}}, {95, 5, {31, 0, 16, 3, 8, 9}}}, 5, scaled);
  seeds.push_back(second.bytes());
  SoExtended spd{.order = 2, .leading = {40, 44}, .bias = -3, .spd_width = 7};
  SoHeader reversed = scaled;
  reversed.extra_flags = 0x04;
  second.bds =
      general_extended_bds({{2, 2, {0, 1, 3, 2, 1}}, {0, 1, {1, 0, 1, 1, 0}}}, reversed, spd);
  seeds.push_back(second.bytes());
  second.bms = make_bms({true, true, false, true, true, true, true, false, true, true, true, true});
  spd.order = 3;
  spd.leading = {40, 44, 47};
  second.bds = general_extended_bds({{1, 2, {0, 1, 3, 2}}, {0, 1, {1, 0, 1}}}, scaled, spd);
  seeds.push_back(second.bytes());

  seeds.push_back(concat(
      {junk(40), small_latlon(2, 2, 8).bytes(), junk(30, 3), bitmap.bytes(), ecmwf.bytes()}));

  for (Octets& seed : second_order_seeds()) seeds.push_back(std::move(seed));

  // Quasi-regular grids: a reduced Gaussian grid with a bitmap (one bit per point), its
  // list after two vertical coordinates, a Gaussian sub-area, a list past the GDS and a
  // list of no points.
  std::vector<bool> reduced_bits(12);
  std::vector<std::uint64_t> reduced_present;
  for (int i = 0; i < 12; ++i) {
    reduced_bits[i] = i % 4 != 1;
    if (reduced_bits[i]) reduced_present.push_back(static_cast<std::uint64_t>(3 * i));
  }
  GribRecord reduced;
  reduced.gds = quasi_regular_gds(gaussian_gds(0, 0, 2), {2, 4, 4, 2});
  reduced.bms = make_bms(reduced_bits);
  BdsFields rf;
  rf.bits_per_value = 6;
  reduced.bds = make_bds(reduced_present, rf);
  seeds.push_back(reduced.bytes());
  GribRecord vertical = reduced;
  vertical.gds = quasi_regular_gds(latlon_gds(0, 0), {2, 4, 4, 2}, 2, true);
  seeds.push_back(vertical.bytes());
  GribRecord subarea;
  subarea.gds =
      quasi_regular_gds(gaussian_gds(0, 0, 2, 88572, 36233, -88572, 46185), {20, 40, 360});
  subarea.bds = make_bds(std::vector<std::uint64_t>(11, 7), BdsFields{});
  seeds.push_back(subarea.bytes());
  GribRecord pl_past = reduced;
  pl_past.gds->resize(38);
  seeds.push_back(pl_past.bytes());
  GribRecord pl_empty = reduced;
  pl_empty.gds = quasi_regular_gds(gaussian_gds(0, 0, 2), {0, 0});
  seeds.push_back(pl_empty.bytes());
  // Second order on the reduced grid: row by row takes the PL rows under the bitmap (1, 3,
  // 3 and 2 values), general extended the nine values with spatial differencing.
  GribRecord reduced_so = reduced;
  reduced_so.bds = row_by_row_bds(
      {{10, 0, {0}}, {20, 2, {0, 1, 2}}, {30, 1, {1, 0, 1}}, {40, 1, {1, 0}}}, SoHeader{});
  seeds.push_back(reduced_so.bytes());
  reduced_so.bds =
      general_extended_bds({{0, 2, {1, 2, 3, 0, 1, 2, 3, 1}}}, {.first_order_width = 8},
                           {.order = 1, .leading = {5}, .bias = -1, .spd_width = 6});
  seeds.push_back(reduced_so.bytes());

  // The large-record coding: a short record coded so, then lengths past the file and
  // before the sections.
  GribRecord large = small_latlon(6, 4, 12);
  large.large_record_coding = true;
  seeds.push_back(concat({large.bytes(), bitmap.bytes()}));
  GribRecord large_past = small_latlon(6, 4, 12);
  large_past.total_length = 0x800000 | 300;
  seeds.push_back(large_past.bytes());
  GribRecord large_early = small_latlon(6, 4, 12);
  large_early.total_length = 0x800001;
  large_early.bds_length = 119;
  seeds.push_back(large_early.bytes());

  // The search to the end of the file: GRIB edition 2 headers whole and cut short, "GRIB"
  // of editions 0, 3 and 255, gzip's first octets before a record, and a record far past
  // the first windows whose total length runs past the end of the file.
  const Octets edition2 = {'G', 'R', 'I', 'B', 0, 0,  0,   2,   0,   0,
                           0,   0,   0,   0,   0, 20, '7', '7', '7', '7'};
  const Octets record = small_latlon(6, 4, 12).bytes();
  seeds.push_back(concat({record, edition2, bitmap.bytes()}));
  seeds.push_back(Octets(edition2.begin(), edition2.begin() + 11));
  seeds.push_back(concat({record, Octets(edition2.begin(), edition2.begin() + 9)}));
  for (const std::uint8_t edition : {std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{255}}) {
    Octets other = record;
    other[7] = edition;
    seeds.push_back(concat({other, record}));
  }
  seeds.push_back(concat({{0x1f, 0x8b, 0x08, 0x00}, record}));
  GribRecord past_end = small_latlon(6, 4, 12);
  past_end.total_length = static_cast<std::uint32_t>(record.size() + 5000);
  seeds.push_back(concat({Octets(5000, 0), past_end.bytes()}));

  // Grids with coordinates for -csv and -at: projections, a rotated grid, and bad values.
  GribRecord lambert = small_latlon(4, 3, 8);
  put_u8(*lambert.gds, 6, 3);
  lambert.gds->resize(42);
  put_u24(*lambert.gds, 1, 42);
  put_u24(*lambert.gds, 21, 50000);
  put_u24(*lambert.gds, 24, 50000);
  put_signed24(*lambert.gds, 29, 40000);
  put_signed24(*lambert.gds, 32, 40000);
  seeds.push_back(lambert.bytes());
  put_signed24(*lambert.gds, 32, -40000);  // Latin1 = -Latin2
  seeds.push_back(lambert.bytes());
  GribRecord mercator = lambert;
  put_u8(*mercator.gds, 6, 1);
  put_u24(*mercator.gds, 29, 0);  // Di 0
  seeds.push_back(mercator.bytes());
  GribRecord rotated = small_latlon(4, 3, 8);
  put_u8(*rotated.gds, 6, 10);
  rotated.gds->resize(42);
  put_u24(*rotated.gds, 1, 42);
  put_signed24(*rotated.gds, 33, -40000);
  seeds.push_back(rotated.bytes());
  GribRecord space = small_latlon(4, 4, 8);
  put_u8(*space.gds, 6, 90);
  space.gds->resize(44);
  put_u24(*space.gds, 1, 44);
  put_u24(*space.gds, 18, 4);
  put_u24(*space.gds, 21, 4);
  put_u24(*space.gds, 32, 6610700);
  seeds.push_back(space.bytes());

  // Records that their octets do not frame, between whole ones: the search reports each
  // and goes on from its fourth octet.
  const Octets whole = small_latlon(6, 4, 12).bytes();
  const Octets other = small_latlon(3, 2, 8).bytes();
  for (const std::size_t cut :
       {std::size_t{20}, std::size_t{40}, std::size_t{70}, other.size() - 2}) {
    seeds.push_back(concat(
        {whole, Octets(other.begin(), other.begin() + static_cast<std::ptrdiff_t>(cut)), whole}));
  }
  for (const int delta : {-20, 30}) {
    Octets resized = other;
    const auto length = static_cast<std::uint32_t>(static_cast<int>(other.size()) + delta);
    resized[4] = static_cast<std::uint8_t>(length >> 16);
    resized[5] = static_cast<std::uint8_t>(length >> 8);
    resized[6] = static_cast<std::uint8_t>(length);
    seeds.push_back(concat({whole, resized, whole}));
  }
  seeds.push_back(concat({Octets(whole.begin(), whole.begin() + 50), other, whole}));
  // GRIB2 headers with impossible lengths, and a GRIB2 message between GRIB1 records.
  Octets grib2 = {'G', 'R', 'I', 'B', 0, 0, 0, 2, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  seeds.push_back(concat(
      {whole, grib2, Octets{'G', 'R', 'I', 'B', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 19}, whole}));
  seeds.push_back(concat({whole, edition2_message(64), whole}));

  int n = 0;
  for (const Octets& seed : seeds) {
    // The last picks: -d 1 -csv, -i -csv -nh, -at and two -at with -s.
    for (const int pick : {0, 9, 21, 33, 45, 54, 60, 66, 73}) {
      Octets file;
      file.reserve(seed.size() + 1);
      file.push_back(static_cast<std::uint8_t>(pick + n));
      file.insert(file.end(), seed.begin(), seed.end());
      write_file(dir + "/seed-" + std::to_string(n) + "-" + std::to_string(pick), file);
    }
    ++n;
  }

  const std::string cl = argv[2];
  // Arguments separated by NUL octets, an empty argument, then standard input.
  auto command = [](const std::vector<std::string>& args, const std::string& input) {
    std::string s;
    for (const std::string& a : args) s += a + '\0';
    return s + '\0' + input;
  };
  const std::vector<std::string> lines = {
      command({"f", "-d", "3", "-text"}, ""),
      command({"f", "-i", "-ieee", "-nh"}, "1:0\n2:15871\n3:0:x\n"),
      command({"f", "-i", "-grib", "-append"}, "   +1:   15000\n\n"),
      command({"f", "-p", "16000", "-M", "-V"}, ""),
      command({"f", "-s", "-ppos", "-p", "15871"}, ""),
      command({"-v", "f", "g", "-mv", "-o"}, ""),
      command({"f", "-V", "-j", "abc"}, ""),
      command({"f", "-V", "-j", "257"}, ""),
      command({"f", "-d", "2", "-o", "-"}, ""),
      command({"f", "-json", "-names", "-i"}, "2:0\n1:0\n"),
      command({"f", "-names", "-v", "-d", "1", "-json"}, ""),
      command({"f", "-at", "51.5,-0.1", "-s", "-at", "-90,540"}, ""),
      command({"f", "-i", "-csv", "-at", "1e3,x"}, "1:0\n"),
  };
  n = 0;
  for (const std::string& l : lines) {
    write_file(cl + "/seed-" + std::to_string(n++), Octets(l.begin(), l.end()));
  }
  return 0;
}
