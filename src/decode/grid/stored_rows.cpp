/*
 * Splits a record's grid into rows in storage order, then counts each row's coded values; the
 * bitmap is consumed in that same row order.
 */
#include "decode/grid/stored_rows.h"

#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

namespace dovix {

StoredRows stored_rows(const RecordSections& sections) {
  StoredRows rows;
  const unsigned char* gds = sections.gds;
  if (!gds) return rows;
  if (!gds_quasi_regular(gds, sections.gds_length)) {
    const int nx = gds_nx(gds), ny = gds_ny(gds);
    const bool by_column = gds_scanning_mode(gds) & 0x20;
    rows.points.assign(static_cast<std::size_t>(by_column ? nx : ny), by_column ? ny : nx);
    rows.known = true;
    return rows;
  }
  rows.quasi_regular = true;
  const PlList pl = gds_pl_list(gds, sections.gds_length);
  // quasi_regular is already set, which tells a list that does not fit from a record without a
  // GDS.
  if (!pl.fits) return rows;
  rows.points.reserve(static_cast<std::size_t>(pl.rows));
  for (std::int64_t k = 0; k < pl.rows; ++k) rows.points.push_back(pl_row(gds, pl, k));
  rows.known = true;
  return rows;
}

std::vector<std::int64_t> coded_per_row(const StoredRows& rows, const unsigned char* bitmap) {
  if (!bitmap) return rows.points;
  std::vector<std::int64_t> coded;
  coded.reserve(rows.points.size());
  // Runs on across rows, which are not padded to octets: after a first row of 10 points, the next
  // starts at octet 1, shift 5.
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
