#pragma once

#include <cstdint>

#include "grib/fields/gds_fields.h"
#include "grib/fields/octets.h"

// The PL list of a quasi-regular grid: the GDS's nx (or ny) of 65535 says that the rows
// (or columns) differ in length, and the list gives the points of each, as 2-octet
// unsigned integers, after the NV vertical coordinates (4 octets each) at the octet that
// GDS octet 5 names, or after the fixed 32 octets when octet 5 is 0 or 255.

namespace dovix {

inline constexpr int gds_varies = 65535;
inline constexpr std::int64_t gds_fixed_length = 32;

struct PlList {
  std::int64_t offset = 0;  // GDS offset (0-based) of the first entry
  std::int64_t rows = 0;    // ny when nx varies, else nx
  bool fits = false;        // the list ends inside the GDS
};

inline PlList gds_pl_list(const unsigned char* gds, std::int64_t gds_length) {
  PlList pl;
  const int nv = gds_vertical_coordinates(gds);
  const int location = gds_pv_pl_location(gds);
  const std::int64_t first_octet =
      (location == 0 || location == 255 ? gds_fixed_length + 1 : location) + 4 * nv;
  pl.offset = first_octet - 1;
  pl.rows = gds_nx(gds) == gds_varies ? gds_ny(gds) : gds_nx(gds);
  pl.fits = pl.offset + 2 * pl.rows <= gds_length;
  return pl;
}

// Only a GDS with a PL list is quasi-regular: one that says 65535 columns (or rows) but
// ends where the list would begin (a GDS of the fixed 32 octets, octet 5 = 255) is a
// regular grid of 65535 columns (or rows); ecCodes finds no list there either. A list that octet 5
// places (without vertical coordinates, which it would place instead) is claimed wherever it is,
// and like a list begun but cut by the end of the GDS, a malformed one when it does not fit.
inline bool gds_quasi_regular(const unsigned char* gds, std::int64_t gds_length) {
  if (gds_nx(gds) != gds_varies && gds_ny(gds) != gds_varies) return false;
  const int location = gds_pv_pl_location(gds);
  const bool placed = gds_vertical_coordinates(gds) == 0 && location != 0 && location != 255;
  return placed || gds_pl_list(gds, gds_length).offset < gds_length;
}

// Points of row `k` as the list states them (for a Gaussian sub-area, those of the whole
// latitude circle).
inline std::int64_t pl_row(const unsigned char* gds, const PlList& pl, std::int64_t k) {
  return get_u16(gds + pl.offset + 2 * k);
}

inline std::int64_t pl_sum(const unsigned char* gds, const PlList& pl) {
  std::int64_t sum = 0;
  for (std::int64_t k = 0; k < pl.rows; ++k) sum += pl_row(gds, pl, k);
  return sum;
}

}  // namespace dovix
