// numberOfPoints, numberOfValues and numberOfMissing of a GDS, a catalogued grid or
// spherical harmonics.
#include <algorithm>

#include "decode/bitmap/bitmap.h"
#include "decode/grid/grid_points.h"
#include "decode/packing/coded_values.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pl_list.h"
#include "identity/grid/catalogue_grid_keys.h"
#include "identity/grid/harmonic_keys.h"
#include "identity/grid/pl_in_gds.h"
#include "identity/key_groups.h"

namespace dovix {

namespace {

// The number of data values of a Gaussian grid, which replaces a point count that
// disagrees with it; -1 when there is none to compare.
std::int64_t data_values(const RecordSections& sections) {
  if (sections.bms) {
    return bms_bit_count(sections.bms, sections.bms_length);
  }
  if (bds_bits_per_value(sections.bds) == 0) return -1;
  return coded_values(sections, -1);
}

// The 0 bits among the first `n` bits of the bitmap, from the count of its first nxny bits
// that `grid` holds and the bits between the two.
std::int64_t missing_in_first(const RecordSections& sections, const GridSize& grid,
                              std::int64_t n) {
  const unsigned char* bits = bms_bits(sections.bms);
  const std::int64_t counted = grid.nxny - grid.present;
  if (n >= grid.nxny) {
    return counted + missing_points_between(bits, grid.nxny, n, sections.record_end);
  }
  return counted - missing_points_between(bits, n, grid.nxny, sections.record_end);
}

}  // namespace

using grid_keys::catalogue_grid;
using grid_keys::harmonic_points;
using grid_keys::is_harmonics;
using grid_keys::pl_present;

PointCounts point_counts(const RecordSections& sections, const GridSize& grid) {
  PointCounts counts;
  if (!sections.gds) {
    if (const tables::CatalogueGrid* catalogue = catalogue_grid(sections)) {
      counts.points = catalogue->points;
      counts.values = catalogue->values;
      counts.missing = catalogue->points - catalogue->values;
    }
    return counts;
  }
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  if (is_harmonics(t)) {
    counts.harmonics = true;
    counts.points = counts.values = harmonic_points(gds_j(gds), gds_k(gds), gds_m(gds));
    return counts;
  }
  const bool gaussian = gds_gaussian_layout(t);
  const PlList pl = gds_pl_list(gds, sections.gds_length);
  // Only a list that the GDS holds is summed, whatever its length says.
  if (pl_present(sections) && gds_quasi_regular(gds, sections.gds_length) && pl.fits &&
      (gaussian || t == grid_latlon)) {
    if (!gaussian) {
      counts.points = pl_sum(gds, pl);
    } else if (grid.quasi_regular) {
      counts.points = grid.nxny;
    } else {
      // A packing without a grid on a quasi-regular GDS: its grid size has no rows.
      counts.points = quasi_regular_points(sections, coded_values(sections).count).points;
    }
  } else {
    counts.points = std::int64_t{gds_nx(gds)} * gds_ny(gds);
  }
  if (gaussian) {
    const std::int64_t values = data_values(sections);
    if (values >= 0 && values != counts.points) counts.points = values;
  }
  counts.values = counts.points;
  if (sections.bms) {
    counts.values = counts.points - missing_in_first(sections, grid, counts.points);
    // ecCodes' numberOfMissing: the 0 bits of all the bitmap's octets less its unused bits.
    const std::int64_t all_bits = std::max<std::int64_t>(0, (sections.bms_length - 6) * 8);
    counts.missing = missing_in_first(sections, grid, all_bits) - bms_unused_bits(sections.bms);
  }
  return counts;
}

}  // namespace dovix
