/*
 * Adds the keys of latitude/longitude and Gaussian grids from the GDS, which must be present. Both
 * kinds share counts, corners, scanning and rotation, but a Gaussian grid gets N where the other
 * gets a j increment. Missing counts and increments are recognised by all ones.
 */
#include "identity/grid/latlon_gaussian_keys.h"

#include <optional>
#include <string_view>

#include "grib/fields/gds_fields.h"
#include "identity/grid/gds_key_parts.h"
#include "identity/grid/rotation_keys.h"

namespace dovix::grid_keys {

namespace {

// ecCodes' increment from the corner points when the GDS gives none; nullopt when n < 2.
std::optional<double> increment_from_corners(double first, double last, std::int64_t n,
                                             bool positive, bool wrap_first) {
  // n points span n - 1 steps, so fewer than two would divide by zero or less.
  if (n < 2) return std::nullopt;
  // An eastward row may cross the zero meridian: from 350 to 10 with 21 points, last becomes 370
  // and the increment is 20 / 20 = 1.
  if (wrap_first && last < first && positive) last += 360;
  const auto steps = static_cast<double>(n - 1);
  if (positive) return last > first ? (last - first) / steps : (last + 360 - first) / steps;
  return first > last ? (first - last) / steps : (first + 360 - last) / steps;
}

void add_optional_count(RecordKeys& keys, std::string_view name, int value) {
  if (value == all_ones16) {
    keys.add_missing(name);
  } else {
    keys.add_integer(name, value);
  }
}

}  // namespace

void add_latlon_or_gaussian(RecordKeys& keys, const RecordSections& sections, std::int64_t points) {
  const unsigned char* gds = sections.gds;
  const bool gaussian = gds_gaussian_layout(gds_grid_type(gds));
  add_optional_count(keys, "Ni", gds_nx(gds));
  if (gaussian) {
    // Unlike Ni, this count has no missing case here.
    keys.add_integer("Nj", get_signed16(gds + 8));
  } else {
    add_optional_count(keys, "Nj", gds_ny(gds));
  }
  keys.add_integer("numberOfPoints", points);
  add_first_point(keys, gds);
  add_last_point(keys, gds);
  const int di = get_u16(gds + 23);
  if (gaussian) {
    // The increments-given flag is not consulted for a Gaussian grid; all ones alone means
    // missing.
    if (di == all_ones16) {
      keys.add_missing("iDirectionIncrementInDegrees");
    } else {
      keys.add_real("iDirectionIncrementInDegrees", di / 1000.0);
    }
    keys.add_integer("N", gds_latitude_circles(gds));
  } else {
    // ecCodes' increment (latlon_increment) is missing where its count is (a quasi-regular
    // grid's Ni or Nj), given or not; a given one is read as it stands, all ones included
    // (ecCodes' 2147483.647); else it comes from the corners.
    const bool given = gds[16] & 0x80;
    const int scan = gds_scanning_mode(gds);
    auto add_increment = [&](std::string_view name, int count, int octets, double first,
                             double last, bool positive, bool wrap_first) {
      if (count == all_ones16) {
        keys.add_missing(name);
      } else if (given) {
        keys.add_real(name, octets == all_ones16 ? 2147483.647 : octets / 1000.0);
      } else if (const auto computed =
                     increment_from_corners(first, last, count, positive, wrap_first)) {
        keys.add_real(name, *computed);
      }
    };
    add_increment("iDirectionIncrementInDegrees", gds_nx(gds), di,
                  degrees(gds_first_longitude(gds)), degrees(gds_last_longitude(gds)),
                  !(scan & 0x80), true);
    // Latitudes do not wrap. From 90 to -90 with 181 points and bit 0x40 clear, the increment is
    // 180 / 180 = 1, positive though the rows run southward.
    add_increment("jDirectionIncrementInDegrees", gds_ny(gds), get_u16(gds + 25),
                  degrees(gds_first_latitude(gds)), degrees(gds_last_latitude(gds)),
                  (scan & 0x40) != 0, false);
  }
  add_scanning(keys, gds);
  add_rotation(keys, sections);
}

}  // namespace dovix::grid_keys
