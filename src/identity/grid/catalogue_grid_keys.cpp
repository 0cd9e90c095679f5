/*
 * Supplies grid keys for a record that has no GDS, from the catalogue entry whose number equals
 * the PDS's grid number. The lookup gives null for an uncatalogued number, and the caller passes a
 * found entry on to have its keys added.
 */
#include "identity/grid/catalogue_grid_keys.h"

#include "grib/fields/pds_fields.h"
#include "identity/grid/gds_key_parts.h"

namespace dovix::grid_keys {

const tables::CatalogueGrid* catalogue_grid(const RecordSections& sections) {
  const int number = pds_grid_id(sections.pds);
  for (const tables::CatalogueGrid& grid : tables::catalogue_grids) {
    if (grid.number == number) return &grid;
  }
  return nullptr;
}

void add_catalogue_grid(RecordKeys& keys, const tables::CatalogueGrid& grid) {
  keys.add_integer("Ni", grid.Ni);
  keys.add_integer("Nj", grid.Nj);
  keys.add_integer("numberOfPoints", grid.points);
  // The catalogue holds angles and increments in millidegrees, as a GDS does.
  keys.add_real("latitudeOfFirstGridPointInDegrees", degrees(grid.first_latitude));
  keys.add_real("longitudeOfFirstGridPointInDegrees", degrees(grid.first_longitude));
  keys.add_real("latitudeOfLastGridPointInDegrees", degrees(grid.last_latitude));
  keys.add_real("longitudeOfLastGridPointInDegrees", degrees(grid.last_longitude));
  keys.add_real("iDirectionIncrementInDegrees", degrees(grid.i_increment));
  keys.add_real("jDirectionIncrementInDegrees", degrees(grid.j_increment));
  // Fixed for every catalogued grid: points run eastward, then northward, with neighbours along a
  // parallel consecutive.
  keys.add_integer("iScansNegatively", 0);
  keys.add_integer("jScansPositively", 1);
  keys.add_integer("jPointsAreConsecutive", 0);
}

}  // namespace dovix::grid_keys
