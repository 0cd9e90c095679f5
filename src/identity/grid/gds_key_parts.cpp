/*
 * Shared steps for grid keys that read the scanning mode and corner points from a GDS, which must
 * not be null, and give angles in degrees.
 */
#include "identity/grid/gds_key_parts.h"

#include "grib/fields/gds_fields.h"

namespace dovix::grid_keys {

double degrees(int millidegrees) {
  // The real divisor keeps the fraction: 52500 gives 52.5.
  return millidegrees / 1000.0;
}

void add_scanning(RecordKeys& keys, const unsigned char* gds) {
  // The top three bits are independent flags: 0x40 gives 0, 1, 0.
  const int scan = gds_scanning_mode(gds);
  keys.add_integer("iScansNegatively", (scan & 0x80) ? 1 : 0);
  keys.add_integer("jScansPositively", (scan & 0x40) ? 1 : 0);
  keys.add_integer("jPointsAreConsecutive", (scan & 0x20) ? 1 : 0);
}

void add_first_point(RecordKeys& keys, const unsigned char* gds) {
  keys.add_real("latitudeOfFirstGridPointInDegrees", degrees(gds_first_latitude(gds)));
  keys.add_real("longitudeOfFirstGridPointInDegrees", degrees(gds_first_longitude(gds)));
}

void add_last_point(RecordKeys& keys, const unsigned char* gds) {
  keys.add_real("latitudeOfLastGridPointInDegrees", degrees(gds_last_latitude(gds)));
  keys.add_real("longitudeOfLastGridPointInDegrees", degrees(gds_last_longitude(gds)));
}

}  // namespace dovix::grid_keys
