/*
 * Recognises spherical harmonic grids, counts their values from the truncation and adds their
 * keys.
 */
#include "identity/grid/harmonic_keys.h"

#include "grib/fields/gds_fields.h"

namespace dovix::grid_keys {

bool is_harmonics(int type) {
  return type == 50 || type == 60 || type == 70 || type == 80;
}

std::int64_t harmonic_points(std::int64_t j, std::int64_t k, std::int64_t m) {
  // The order of tests matters when M is 0. Triangular J = K = M = 63 reaches the last line: 64 *
  // 65 = 4160.
  if (k == j + m) return 2 * j * m;
  if (j == k && k > m) return m * (2 * j - m);
  return (j + 1) * (j + 2);
}

void add_harmonic_keys(RecordKeys& keys, const unsigned char* gds, std::int64_t points) {
  keys.add_integer("Nj", 0);
  keys.add_integer("numberOfPoints", points);
  keys.add_integer("J", gds_j(gds));
  keys.add_integer("K", gds_k(gds));
  keys.add_integer("M", gds_m(gds));
}

}  // namespace dovix::grid_keys
