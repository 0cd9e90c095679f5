#include "decode/grid_size.h"

#include <cstdio>

#include "decode/bitmap.h"
#include "grib/bds_fields.h"
#include "grib/bms_fields.h"
#include "grib/gds_fields.h"

namespace dovix {

namespace {

// Derived point counts (bitmap bits, BDS values) of a section shorter than its header
// are taken as 0: a grid size is never negative.
std::int64_t at_least_zero(std::int64_t n) {
  return n < 0 ? 0 : n;
}

}  // namespace

GridSize grid_size(const RecordSections& sections, std::int64_t record_number, std::FILE* report) {
  const unsigned char* bds = sections.bds;
  const unsigned char* bms = sections.bms;
  const int bits = bds_bits_per_value(bds);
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
    // Without bits per value the BDS tells nothing of the point count: no points.
    grid.nx = bits == 0 ? 0 : at_least_zero(bds_value_count(bds));
    grid.ny = 1;
  }
  grid.nxny = grid.nx * grid.ny;

  // With 0 bits per value the BDS holds no count to compare with.
  if (bits == 0) return grid;
  std::int64_t held = bds_value_count(bds);
  if (bms) held += missing_points(bms_bits(bms), grid.nxny, sections.record_end);
  if (held != grid.nxny) {
    std::fprintf(report, "grib header at record %lld: two values of nxny %lld %lld\n",
                 static_cast<long long>(record_number), static_cast<long long>(held),
                 static_cast<long long>(grid.nxny));
    std::fprintf(report, "   LEN %lld DataStart %d UnusedBits %d #Bits %d\n",
                 static_cast<long long>(bds_length(bds)), bds_data_start(bds), bds_unused_bits(bds),
                 bits);
    grid.disagrees = true;
  }
  return grid;
}

}  // namespace dovix
