/*
 * Decides by length alone whether a GDS has room for a list of row lengths after its vertical
 * coordinates.
 */
#include "identity/grid/pl_in_gds.h"

#include <cstdint>

#include "grib/fields/gds_fields.h"

namespace dovix::grid_keys {

bool pl_present(const RecordSections& sections) {
  const unsigned char* gds = sections.gds;
  const int location = gds_pv_pl_location(gds);
  // A location of 0 or 255 counts as octet 33: with 2 coordinates p is 41, so 10 rows need 60
  // octets.
  const std::int64_t p =
      (location == 0 || location == 255 ? 33 : location) + 4 * gds_vertical_coordinates(gds);
  const std::int64_t length = sections.gds_length;
  return length > p - 1 && length >= p - 1 + 2 * std::int64_t{gds_ny(gds)};
}

}  // namespace dovix::grid_keys
