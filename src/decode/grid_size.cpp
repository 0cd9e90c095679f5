#include "decode/grid_size.h"

#include "grib/octets.h"

namespace dovix {

// Placeholder until the decoding work lands: the GDS size, no check.
GridSize grid_size(const RecordSections& sections, std::int64_t) {
  GridSize grid;
  if (sections.gds) {
    grid.nx = get_u16(sections.gds + 6);
    grid.ny = get_u16(sections.gds + 8);
  }
  grid.nxny = grid.nx * grid.ny;
  return grid;
}

}  // namespace dovix
