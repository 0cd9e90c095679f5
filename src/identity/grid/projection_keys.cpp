/*
 * Writes the keys of three map projections straight from GDS octets. Mercator has a branch of its
 * own that returns early; Lambert and polar stereographic share the rest, with the Lambert extras
 * guarded by the GDS length. The point count comes from the caller and is not derived from Ni and
 * Nj here.
 */
#include "identity/grid/projection_keys.h"

#include "grib/fields/gds_fields.h"
#include "identity/grid/gds_key_parts.h"

namespace dovix::grid_keys {

void add_projection(RecordKeys& keys, const RecordSections& sections, std::int64_t points) {
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  if (t == grid_mercator) {
    keys.add_integer("Ni", get_signed16(gds + 6));
    keys.add_integer("Nj", get_signed16(gds + 8));
    keys.add_integer("numberOfPoints", points);
    add_first_point(keys, gds);
    add_last_point(keys, gds);
    add_scanning(keys, gds);
    keys.add_real("orientationOfTheGridInDegrees", 0);
    // A GDS that ends before the increments still gets its other keys; these two are left out.
    if (sections.gds_length >= gds_mercator_last_octet) {
      keys.add_integer("DxInMetres", gds_mercator_di(gds));
      keys.add_integer("DyInMetres", gds_mercator_dj(gds));
    }
    keys.add_real("LaDInDegrees", degrees(gds_mercator_latin(gds)));
    return;
  }
  keys.add_integer("Ni", gds_nx(gds));
  keys.add_integer("Nj", gds_ny(gds));
  keys.add_integer("numberOfPoints", points);
  add_first_point(keys, gds);
  add_scanning(keys, gds);
  // The pole's two 24-bit fields fill octets 35 to 40, so a shorter Lambert GDS gets neither the
  // pole nor the latitude keys below.
  const bool lambert = t == grid_lambert && sections.gds_length >= 40;
  if (lambert) {
    keys.add_real("latitudeOfSouthernPoleInDegrees", degrees(get_signed24(gds + 34)));
    keys.add_real("longitudeOfSouthernPoleInDegrees", degrees(get_signed24(gds + 37)));
  }
  keys.add_real("orientationOfTheGridInDegrees", degrees(gds_orientation(gds)));
  keys.add_integer("DxInMetres", get_u24(gds + 20));
  keys.add_integer("DyInMetres", get_u24(gds + 23));
  if (lambert) {
    keys.add_real("LaDInDegrees", degrees(gds_latin1(gds)));
    keys.add_real("Latin1InDegrees", degrees(gds_latin1(gds)));
    keys.add_real("Latin2InDegrees", degrees(gds_latin2(gds)));
  } else if (t == grid_polar_stereographic) {
    // No octet is read for this latitude: it is a constant 60 for polar stereographic.
    keys.add_real("LaDInDegrees", 60);
  }
  keys.add_integer("projectionCentreFlag", gds[26]);
}

}  // namespace dovix::grid_keys
