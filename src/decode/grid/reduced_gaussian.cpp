#include "decode/grid/reduced_gaussian.h"

#include <algorithm>
#include <cmath>

#include "decode/grid/gaussian_latitudes.h"
#include "grib/fields/gds_fields.h"

namespace dovix {

namespace {

constexpr std::int64_t full_circle = 360000;  // millidegrees

}  // namespace

bool reduced_gaussian_whole_rows(const unsigned char* gds, const PlList& pl, std::int64_t values) {
  if (gds_latitude_circles(gds) == 0) return false;
  std::int64_t longest = 0;
  std::int64_t sum = 0;
  for (std::int64_t k = 0; k < pl.rows; ++k) {
    longest = std::max(longest, pl_row(gds, pl, k));
    sum += pl_row(gds, pl, k);
  }
  if (longest == 0) return false;
  // A count of values decides alone: the list adding up to it, whatever Lo1 and Lo2 say.
  if (values >= 0) return sum == values;
  // Else Lo2 within 0.001 degrees, not within a step: O400's 359.775 (360 less 360 / 1600,
  // not less 360 / 1616) makes a sub-area to ecCodes.
  const double step = 360.0 / static_cast<double>(longest);
  return gds_first_longitude(gds) == 0 &&
         std::fabs(gds_last_longitude(gds) / 1000.0 - (360.0 - step)) <= 0.001;
}

bool reduced_gaussian_pole_to_pole(const unsigned char* gds) {
  const int n = gds_latitude_circles(gds);
  if (n == 0) return false;
  const double outermost = gaussian_latitude(n, 0);
  const double spacing = outermost - gaussian_latitude(n, 1);
  return std::fabs(gds_first_latitude(gds) / 1000.0 - outermost) < spacing &&
         std::fabs(gds_last_latitude(gds) / 1000.0 + outermost) < spacing;
}

SubareaRow subarea_row(std::int64_t circle, std::int64_t west, std::int64_t east) {
  if (west < 0) west += full_circle;
  if (east < 0) east += full_circle;
  while (east < west) east += full_circle;
  SubareaRow row;
  if (circle <= 0) return row;
  row.first = (west * circle + full_circle - 1) / full_circle;
  const std::int64_t last = east * circle / full_circle;
  row.count = last < row.first ? 0 : std::min(circle, last - row.first + 1);
  return row;
}

}  // namespace dovix
