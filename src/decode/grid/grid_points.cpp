#include "decode/grid/grid_points.h"

#include <algorithm>

#include "decode/grid/reduced_gaussian.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

namespace dovix {

namespace {

constexpr int rotated_gaussian_type = 14;

}  // namespace

std::int64_t subarea_row_points(std::int64_t circle, std::int64_t first, std::int64_t last) {
  return subarea_row(circle, first, last).count;
}

QuasiRegularGrid quasi_regular_points(const RecordSections& sections, std::int64_t coded) {
  const unsigned char* gds = sections.gds;
  QuasiRegularGrid grid;
  const PlList pl = gds_pl_list(gds, sections.gds_length);
  if (!pl.fits) {
    grid.fault = GridFault::pl_list_past_gds;
    return grid;
  }
  const std::int64_t listed = pl_sum(gds, pl);
  if (listed == 0) {
    grid.fault = GridFault::pl_list_empty;
    return grid;
  }

  const std::int64_t first = gds_first_longitude(gds);
  const std::int64_t last = gds_last_longitude(gds);
  auto row = [&](std::int64_t k, bool subarea) {
    const std::int64_t circle = pl_row(gds, pl, k);
    return subarea ? subarea_row_points(circle, first, last) : circle;
  };
  // A Gaussian grid whose rows are not whole circles by ecCodes' test is a sub-area, also
  // when no value count tells (0 bits per value).
  bool subarea = false;
  const int type = gds_grid_type(gds);
  if (type == grid_gaussian || type == rotated_gaussian_type) {
    // ecCodes' count of the values: the bits of a bitmap, else the coded values. The
    // points a predefined bitmap leaves out are unknown: no count.
    std::int64_t values = coded;
    if (sections.bms) {
      values = bms_predefined_bitmap(sections.bms) == 0
                   ? bms_bit_count(sections.bms, sections.bms_length)
                   : -1;
    }
    subarea = !reduced_gaussian_whole_rows(gds, pl, values);
  }

  GridRows rows;
  rows.rows = pl.rows;
  for (std::int64_t k = 0; k < pl.rows; ++k) {
    const std::int64_t n = row(k, subarea);
    rows.shortest = k == 0 ? n : std::min(rows.shortest, n);
    rows.longest = std::max(rows.longest, n);
    grid.points += n;
  }
  grid.rows = rows;
  return grid;
}

}  // namespace dovix
