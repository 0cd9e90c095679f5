/*
 * Decides from a record's headers which octets hold the values nearest to the requested places.
 * The sections are split first, then the grid is sized and its geometry built, and last each place
 * is turned into a point and its octets. The first step that cannot settle its answer returns
 * false.
 */
#include "driver/at_point_octets.h"

#include "decode/grid/grid_limit.h"
#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/value_at_point.h"
#include "geometry/grid_geometry.h"
#include "geometry/nearest_point.h"
#include "grib/fields/gds_fields.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

bool AtPointOctets::octets_needed(const unsigned char* record, std::int64_t length,
                                  std::vector<OctetRange>& ranges) const {
  const SplitResult split = split_grib(record, length, length);
  if (!split.ok || !split.sections.gds) return false;
  const RecordSections& sections = split.sections;
  const GridSize grid = grid_size(sections, coded_values(sections), 0, nullptr);
  // The size is settled before the geometry, which is built for grid.nxny points.
  if (grid.fault != GridFault::none || grid.disagrees || grid.nxny > max_grid_points) return false;
  // The headers hold the bitmap bits of the GDS's nx * ny points, not of a PL list.
  const std::int64_t gds_points = std::int64_t{gds_nx(sections.gds)} * gds_ny(sections.gds);
  if (sections.bms && (grid.quasi_regular || grid.nxny > gds_points)) return false;
  const GeometryOutcome geometry = grid_geometry(sections.gds, sections.gds_length, grid.nxny);
  if (geometry.fault != GeometryFault::none) return false;
  for (const AtPlace& place : places_) {
    const std::int64_t n = nearest_point(geometry.geometry, place.lat, place.lon);
    OctetRange range;
    // A false here can leave the ranges of earlier places in `ranges`, so they count only when the
    // result is true.
    if (n < 0 || !value_octets_at(sections, n, range.begin, range.end)) return false;
    // A missing point adds its empty range too, so there is one range for each place, in their
    // order.
    ranges.push_back(range);
  }
  return true;
}

}  // namespace dovix
