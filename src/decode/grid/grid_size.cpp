#include "decode/grid/grid_size.h"

#include <cstdio>

#include "decode/bitmap/bitmap.h"
#include "decode/grid/grid_points.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"

namespace dovix {

namespace {

// Derived point counts (bitmap bits, BDS values) of a section shorter than its header
// are taken as 0: a grid size is never negative.
std::int64_t at_least_zero(std::int64_t n) {
  return n < 0 ? 0 : n;
}

}  // namespace

GridSize grid_size(const RecordSections& sections, const CodedValues& values,
                   std::int64_t record_number, std::FILE* report) {
  const unsigned char* bds = sections.bds;
  const unsigned char* bms = sections.bms;
  const int bits = bds_bits_per_value(bds);
  // The values of the record's packing; -1 when it gives no count (0 bits per value).
  const std::int64_t coded = values.count;
  GridSize grid;
  if (sections.gds) {
    grid.nx = gds_nx(sections.gds);
    grid.ny = gds_ny(sections.gds);
  } else if (bms) {
    // A predefined bitmap is not looked up, so the grid size is unknown: 0 points.
    const bool predefined = bms_predefined_bitmap(bms) != 0;
    grid.nx = predefined ? 0 : at_least_zero(sections.bms_length * 8 - 48 - bms_unused_bits(bms));
    grid.ny = 1;
  } else {
    // Without a count of its own the BDS tells nothing of the point count: no points.
    grid.nx = at_least_zero(coded);
    grid.ny = 1;
  }
  grid.nxny = grid.nx * grid.ny;
  if (values.no_grid) {
    if (values.points >= 0) grid.nxny = values.points;
  } else if (sections.gds && gds_quasi_regular(sections.gds, sections.gds_length)) {
    const QuasiRegularGrid quasi = quasi_regular_points(sections, coded);
    grid.quasi_regular = true;
    grid.nxny = quasi.points;
    grid.rows = quasi.rows;
    grid.fault = quasi.fault;
    if (grid.fault != GridFault::none) return grid;
  }

  // The one count of the bitmap for the record.
  const std::int64_t missing =
      bms ? missing_points(bms_bits(bms), grid.nxny, sections.record_end) : 0;
  grid.present = grid.nxny - missing;
  // Without a count of its own (0 bits per value, a refused packing) there is no check.
  if (coded < 0) return grid;
  const std::int64_t held = coded + missing;
  if (held != grid.nxny) {
    grid.disagrees = true;
    if (!report) return grid;
    std::fprintf(report, "grib header at record %lld: two values of nxny %lld %lld\n",
                 static_cast<long long>(record_number), static_cast<long long>(held),
                 static_cast<long long>(grid.nxny));
    std::fprintf(report, "   LEN %lld DataStart %d UnusedBits %d #Bits %d\n",
                 static_cast<long long>(sections.bds_length), bds_data_start(bds),
                 bds_unused_bits(bds), bits);
  }
  return grid;
}

}  // namespace dovix
