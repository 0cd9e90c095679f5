/*
 * Works out how many points each stored row of a grid holds, and how many of them the bitmap marks
 * as coded. Row lengths are equal unless Nx or Ny is 65535, in which case they come from the PL
 * list in the GDS. `known` is set only once the lengths are filled in.
 */
#include "decode/stored_rows.h"

#include "grib/gds_fields.h"

namespace dovix {

namespace {

constexpr int varies = 65535;

}  // namespace

StoredRows stored_rows(const RecordSections& sections) {
  StoredRows rows;
  const unsigned char* gds = sections.gds;
  if (!gds) return rows;
  const int nx = gds_nx(gds), ny = gds_ny(gds);
  if (nx != varies && ny != varies) {
    // With this bit set, neighbouring points run along a column, so there are nx rows of ny
    // points.
    const bool by_column = gds_scanning_mode(gds) & 0x20;
    rows.points.assign(static_cast<std::size_t>(by_column ? nx : ny), by_column ? ny : nx);
    rows.known = true;
    return rows;
  }
  rows.quasi_regular = true;
  // The PL list follows the NV vertical coordinates; octet 5 gives where they begin.
  const int nv = gds_vertical_coordinates(gds), location = gds_pv_pl_location(gds);
  // Octets count from 1: with location 33 and nv 2 the list begins at octet 41, which is gds + 40.
  const std::int64_t first =
      (location == 0 || location == 255 ? 33 : location) + 4 * std::int64_t{nv};
  const std::int64_t count = nx == varies ? ny : nx;
  if (first - 1 + 2 * count > sections.gds_length) return rows;
  rows.points.reserve(static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k) rows.points.push_back(get_u16(gds + first - 1 + 2 * k));
  rows.known = true;
  return rows;
}

std::vector<std::int64_t> coded_per_row(const StoredRows& rows, const unsigned char* bitmap) {
  if (!bitmap) return rows.points;
  std::vector<std::int64_t> coded;
  coded.reserve(rows.points.size());
  // Runs on across rows without a reset, because rows are not padded in the bitmap.
  std::int64_t bit = 0;
  for (const std::int64_t points : rows.points) {
    std::int64_t ones = 0;
    for (const std::int64_t end = bit + points; bit < end; ++bit) {
      ones += (bitmap[bit >> 3] >> (7 - (bit & 7))) & 1;
    }
    coded.push_back(ones);
  }
  return coded;
}

}  // namespace dovix
