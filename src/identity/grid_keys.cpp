// The GDS keys of a record, by grid family: each family's keys are in identity/grid/.
#include "grib/fields/gds_fields.h"
#include "identity/grid/catalogue_grid_keys.h"
#include "identity/grid/gds_key_parts.h"
#include "identity/grid/grid_type_name.h"
#include "identity/grid/harmonic_keys.h"
#include "identity/grid/latlon_gaussian_keys.h"
#include "identity/grid/projection_keys.h"
#include "identity/key_groups.h"

namespace dovix {

// Takes the counts that point_counts made from the same sections, since the harmonics flag in them
// picks the branch here. The families exclude one another, so a record gets the keys of one only.
void add_grid_keys(const RecordSections& sections, const PointCounts& counts, RecordKeys& keys) {
  using namespace grid_keys;
  keys.add_text("gridType", grid_type_name(sections));
  // The return matters: everything after it reads the GDS. A grid that is not in the catalogue
  // gets just its point count.
  if (!sections.gds) {
    if (const tables::CatalogueGrid* grid = catalogue_grid(sections)) {
      add_catalogue_grid(keys, *grid);
    } else {
      keys.add_integer("numberOfPoints", counts.points);
    }
    return;
  }
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  if (counts.harmonics) {
    add_harmonic_keys(keys, gds, counts.points);
  } else if (gds_latlon_layout(t) || gds_gaussian_layout(t)) {
    add_latlon_or_gaussian(keys, sections, counts.points);
  } else if (t == grid_mercator || t == grid_lambert || t == grid_polar_stereographic) {
    add_projection(keys, sections, counts.points);
  } else {
    // A grid type outside the known families still gets its dimensions and scanning flags, but no
    // coordinates.
    keys.add_integer("Ni", gds_nx(gds));
    keys.add_integer("Nj", gds_ny(gds));
    keys.add_integer("numberOfPoints", counts.points);
    add_scanning(keys, gds);
  }
}

}  // namespace dovix
