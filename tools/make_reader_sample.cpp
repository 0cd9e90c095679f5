// Writes the GRIB file whose dumps the Fortran and numpy readers read back
// (.ci/readers.sh). The readers work out the values on their own from the same integers,
// R, D and E, so any change here must be made in tests/dump/readers/ too:
//   record 1: 5 x 3 grid, bitmap with point i missing when i mod 7 = 3, 12 bits,
//             X(i) = (331 i + 7) mod 4096 at present point i, R = 2005, D = 1, E = -2;
//   record 2: 4 x 2 grid, no bitmap, 16 bits, X(i) = (4099 i + 11) mod 65536,
//             R = -1.5, D = -2, E = 3.

#include <cstdio>
#include <vector>

#include "support/grib_builder.h"

using namespace dovix::test;

namespace {

GribRecord field(int nx, int ny, bool with_bitmap, int bits, std::uint64_t step,
                 std::uint64_t offset, double reference, int decimal_scale, int binary_scale) {
  GribRecord r;
  put_signed16(r.pds, 27, decimal_scale);
  r.gds = latlon_gds(nx, ny);
  const auto points = static_cast<std::uint64_t>(nx * ny);
  std::vector<bool> present(points, true);
  std::vector<std::uint64_t> ints;
  for (std::uint64_t i = 0; i < points; ++i) {
    if (with_bitmap && i % 7 == 3) present[i] = false;
    if (present[i]) ints.push_back((step * i + offset) % (std::uint64_t{1} << bits));
  }
  if (with_bitmap) r.bms = make_bms(present);
  r.bds = make_bds(ints,
                   {.bits_per_value = bits, .binary_scale = binary_scale, .reference = reference});
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_reader_sample OUTPUT\n");
    return 2;
  }
  const GribRecord first = field(5, 3, true, 12, 331, 7, 2005.0, 1, -2);
  const GribRecord second = field(4, 2, false, 16, 4099, 11, -1.5, -2, 3);
  write_file(argv[1], concat({first.bytes(), second.bytes()}));
  return 0;
}
