#include "decode/grid/grid_points.h"

#include <algorithm>

#include "decode/bitmap/bitmap.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

namespace dovix {

namespace {

constexpr int rotated_gaussian_type = 14;
constexpr std::int64_t full_circle = 360000;  // millidegrees

// Division rounding down (`divisor` > 0), also for a negative `dividend`.
std::int64_t floor_div(std::int64_t dividend, std::int64_t divisor) {
  return dividend >= 0 ? dividend / divisor : -((-dividend + divisor - 1) / divisor);
}

std::int64_t ceil_div(std::int64_t dividend, std::int64_t divisor) {
  return -floor_div(-dividend, divisor);
}

}  // namespace

std::int64_t subarea_row_points(std::int64_t circle, std::int64_t first, std::int64_t last) {
  if (first < 0) first += full_circle;
  if (last < 0) last += full_circle;
  while (last < first) last += full_circle;
  // floor((last + 1/2) circle / 360000) - ceil((first - 1/2) circle / 360000) + 1, exactly.
  const std::int64_t n = floor_div((2 * last + 1) * circle, 2 * full_circle) -
                         ceil_div((2 * first - 1) * circle, 2 * full_circle) + 1;
  return std::min(circle, n);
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
  auto points = [&](bool subarea) {
    std::int64_t sum = 0;
    for (std::int64_t k = 0; k < pl.rows; ++k) sum += row(k, subarea);
    return sum;
  };
  const unsigned char* bitmap = sections.bms ? bms_bits(sections.bms) : nullptr;
  auto missing = [&](std::int64_t n) { return missing_points(bitmap, n, sections.record_end); };

  // Each count that is tried is counted once, and the chosen one's handed on.
  bool subarea = false;
  const int type = gds_grid_type(gds);
  if (coded >= 0 && (type == grid_gaussian || type == rotated_gaussian_type)) {
    grid.missing = missing(listed);
    if (coded + grid.missing != listed) {
      const std::int64_t n = points(true);
      if (n != listed) {
        const std::int64_t n_missing = missing(n);
        subarea = coded + n_missing == n;
        if (subarea) grid.missing = n_missing;
      }
    }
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
