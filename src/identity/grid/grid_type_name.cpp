/*
 * Chooses the gridType name in stages: no GDS, then a PL list, then spherical harmonics, then the
 * plain grids. Each stage returns, so a later one can rely on the earlier conditions being false.
 */
#include "identity/grid/grid_type_name.h"

#include "grib/fields/bds_fields.h"
#include "grib/fields/gds_fields.h"
#include "identity/grid/catalogue_grid_keys.h"
#include "identity/grid/gds_key_parts.h"
#include "identity/grid/pl_in_gds.h"

namespace dovix::grid_keys {

const char* grid_type_name(const RecordSections& sections) {
  if (!sections.gds) return catalogue_grid(sections) ? "regular_ll" : "unknown";
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  const bool sh = bds_spherical_harmonics(sections.bds);
  if (pl_present(sections)) {
    // With a PL list the row lengths vary, so Ni must be all ones for a reduced name.
    const bool ni_varies = gds_nx(gds) == all_ones16;
    if (t == 0 && !sh && ni_varies) return "reduced_ll";
    // The Gaussian names also need the i increment to be all ones and the increments-given flag
    // clear. Type 4 with that flag set therefore ends as unknown_PLPresent, as does a type not
    // listed here.
    if (!sh && ni_varies && get_u16(gds + 23) == all_ones16 && !(gds[16] & 0x80)) {
      switch (t) {
        case 4:
          return "reduced_gg";
        case 14:
          return "reduced_rotated_gg";
        case 24:
          return "reduced_stretched_gg";
        case 34:
          return "reduced_stretched_rotated_gg";
        default:
          break;
      }
    }
    return "unknown_PLPresent";
  }
  // Flag and type must agree: type 50 without the flag, or type 0 with it, gives unknown.
  if (sh) {
    switch (t) {
      case 50:
        return "sh";
      case 60:
        return "rotated_sh";
      case 70:
        return "stretched_sh";
      case 80:
        return "stretched_rotated_sh";
      default:
        return "unknown";
    }
  }
  switch (t) {
    case 0:
      return "regular_ll";
    case 1:
      return "mercator";
    case 3:
      return "lambert";
    case 4:
      return "regular_gg";
    case 5:
      return "polar_stereographic";
    case 6:
      return "UTM";
    case 7:
      return "simple_polyconic";
    case 8:
      return "albers";
    case 10:
      return "rotated_ll";
    case 14:
      return "rotated_gg";
    case 20:
      return "stretched_ll";
    case 24:
      return "stretched_gg";
    case 30:
      return "stretched_rotated_ll";
    case 34:
      return "stretched_rotated_gg";
    case 90:
      return "space_view";
    default:
      return "unknown";
  }
}

}  // namespace dovix::grid_keys
