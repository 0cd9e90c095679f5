#pragma once

#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"
#include "identity/tables/identity_tables.h"

namespace dovix::grid_keys {

// The catalogued grid that the PDS's grid number names, for a record without a GDS;
// null when the number is not catalogued.
const tables::CatalogueGrid* catalogue_grid(const RecordSections& sections);

// The keys of a catalogued lat/lon grid, as a GDS would give them.
void add_catalogue_grid(RecordKeys& keys, const tables::CatalogueGrid& grid);

}  // namespace dovix::grid_keys
