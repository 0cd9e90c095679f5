// Writes the small sample GRIB file shipped with the program (samples/sample.grb):
// the sample temperature field, a sea-surface field under a bitmap, and an ECMWF
// geopotential with its local extension, with a little padding between records.

#include <cstdio>
#include <vector>

#include "support/grib_builder.h"

using namespace dovix::test;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample OUTPUT\n");
    return 2;
  }
  const GribRecord tmp = sample_record();

  GribRecord sst;
  put_u8(sst.pds, 9, 80);  // WTMP
  put_signed16(sst.pds, 27, 2);
  sst.gds = latlon_gds(36, 19, 90000, 0, -90000, 350000, 10000, 10000);
  std::vector<bool> sea(36 * 19);
  std::vector<std::uint64_t> ints;
  for (std::size_t i = 0; i < sea.size(); ++i) {
    sea[i] = (i * 7) % 10 < 6;
    if (sea[i]) ints.push_back((i * 53) % 4000);
  }
  sst.bms = make_bms(sea);
  BdsFields f;
  f.bits_per_value = 12;
  f.reference = 27000.0;
  sst.bds = make_bds(ints, f);

  GribRecord z500;
  z500.pds = default_pds(52);
  put_u8(z500.pds, 5, 98);
  put_u8(z500.pds, 9, 129);
  put_u8(z500.pds, 10, 100);
  put_u16(z500.pds, 11, 500);
  put_u16(z500.pds, 44, 1043);  // stream: monthly means
  z500.gds = latlon_gds(72, 37, 90000, 0, -90000, 355000, 5000, 5000);
  std::vector<std::uint64_t> z(72 * 37);
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = (i * 211) % 65536;
  BdsFields zf;
  zf.bits_per_value = 16;
  zf.reference = 47000.0;
  zf.binary_scale = -2;
  z500.bds = make_bds(z, zf);

  write_file(argv[1], concat({tmp.bytes(), Octets(20, 0), sst.bytes(), z500.bytes()}));
  return 0;
}
