/*
 * Adds the pole and angle keys of a rotated grid, or leaves the keys untouched.
 */
#include "identity/grid/rotation_keys.h"

#include "decode/numbers/ibm2flt.h"
#include "grib/fields/gds_fields.h"
#include "identity/grid/gds_key_parts.h"

namespace dovix::grid_keys {

void add_rotation(RecordKeys& keys, const RecordSections& sections) {
  const unsigned char* gds = sections.gds;
  // The reads below take only a pointer and an octet, so the length has to be tested here first.
  if (!gds_rotated(gds_grid_type(gds)) || sections.gds_length < 42) return;
  keys.add_real("latitudeOfSouthernPoleInDegrees",
                degrees(gds_pole_latitude(gds, gds_rotation_octet)));
  keys.add_real("longitudeOfSouthernPoleInDegrees",
                degrees(gds_pole_longitude(gds, gds_rotation_octet)));
  // The angle is stored as an IBM float, unlike the two pole coordinates.
  keys.add_real("angleOfRotationInDegrees",
                static_cast<double>(ibm2flt(gds_pole_number(gds, gds_rotation_octet))));
}

}  // namespace dovix::grid_keys
