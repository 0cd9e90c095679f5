/*
 * Prints the two text blocks that describe a record to the given stream and keeps nothing between
 * calls. The grid block starts with the centre line, picks a layout by the grid type in the GDS,
 * and leaves the types it does not format itself to print_projection_lines. Pole lines, an
 * optional quasi-regular line and a blank line follow. The value block joins the range found by
 * value_range with packing fields from the BDS and PDS.
 */
#include "inventory/very_verbose.h"

#include <cmath>

#include "decode/numbers/ibm2flt.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pds_fields.h"
#include "inventory/degrees.h"
#include "inventory/grid_lines.h"
#include "inventory/value_range.h"

namespace dovix {

namespace {

// An increment in degrees, or "not given" for one stored as all ones.
struct IncrementText {
  // snprintf stops at 23 characters and the final null, so a longer number would be cut, not
  // overrun the array.
  char text[24];
};
// Returned by value, so that a caller can pass `.text` of the temporary straight to fprintf: it
// lives until that whole call ends.
IncrementText increment_text(bool given, int millidegrees) {
  IncrementText t{};
  if (given) {
    std::snprintf(t.text, sizeof t.text, "%f", degrees(millidegrees));
  } else {
    std::snprintf(t.text, sizeof t.text, "not given");
  }
  return t;
}
IncrementText latitude_increment(const unsigned char* gds) {
  return increment_text(gds_latitude_increment_given(gds), gds_latitude_increment(gds));
}
IncrementText longitude_increment(const unsigned char* gds) {
  return increment_text(gds_longitude_increment_given(gds), gds_longitude_increment(gds));
}

// 1 for grid-point values, 0 for spherical harmonics.
int bds_grid(const unsigned char* bds) {
  return bds_spherical_harmonics(bds) ? 0 : 1;
}

}  // namespace

void print_grid_summary(std::FILE* out, const RecordSections& sections, const GridSize& grid) {
  const unsigned char* pds = sections.pds;
  const unsigned char* gds = sections.gds;
  std::fprintf(out, "  center %d subcenter %d process %d\n", pds_centre(pds), pds_subcentre(pds),
               pds_process(pds));
  // Without a GDS the type is -1, so the null pointer is not read here. The three branches below
  // do read the GDS, so their tests must be false for -1.
  const int type = gds ? gds_grid_type(gds) : -1;
  if (gds_latlon_layout(type)) {
    std::fprintf(out,
                 "  latlon: lat  %f to %f by %s  nxny %lld\n"
                 "          long %f to %f by %s, (%lld x %lld) scan %d bdsgrid %d\n",
                 degrees(gds_first_latitude(gds)), degrees(gds_last_latitude(gds)),
                 latitude_increment(gds).text, static_cast<long long>(grid.nxny),
                 degrees(gds_first_longitude(gds)), degrees(gds_last_longitude(gds)),
                 longitude_increment(gds).text, static_cast<long long>(grid.nx),
                 static_cast<long long>(grid.ny), gds_scanning_mode(gds), bds_grid(sections.bds));
  } else if (gds_gaussian_layout(type)) {
    // Gaussian latitudes are not evenly spaced, so only the longitude line has an increment.
    std::fprintf(out,
                 "  gaussian: lat  %f to %f\n"
                 "            long %f to %f by %s, (%lld x %lld) scan %d bdsgrid %d\n",
                 degrees(gds_first_latitude(gds)), degrees(gds_last_latitude(gds)),
                 degrees(gds_first_longitude(gds)), degrees(gds_last_longitude(gds)),
                 longitude_increment(gds).text, static_cast<long long>(grid.nx),
                 static_cast<long long>(grid.ny), gds_scanning_mode(gds), bds_grid(sections.bds));
  } else if (type == grid_polar_stereographic) {
    // Dx and Dy are printed as the integers read, without the conversion to degrees that the
    // angles get.
    std::fprintf(out,
                 "  polar stereo: Lat1 %f Long1 %f Orient %f\n"
                 "     %s pole (%lld x %lld) Dx %d Dy %d scan %d\n",
                 degrees(gds_first_latitude(gds)), degrees(gds_first_longitude(gds)),
                 degrees(gds_orientation(gds)), gds_south_pole(gds) ? "south" : "north",
                 static_cast<long long>(grid.nx), static_cast<long long>(grid.ny), gds_dx(gds),
                 gds_dy(gds), gds_scanning_mode(gds));
  } else {
    print_projection_lines(out, sections, grid);
  }
  print_pole_lines(out, sections);
  if (grid.quasi_regular) {
    std::fprintf(out, "  quasi-regular: %lld rows of %lld to %lld points  nxny %lld\n",
                 static_cast<long long>(grid.rows.rows), static_cast<long long>(grid.rows.shortest),
                 static_cast<long long>(grid.rows.longest), static_cast<long long>(grid.nxny));
  }
  std::fputc('\n', out);
}

// `values` must hold `nxny` floats. When value_range takes none of them, its starting values are
// printed: min 3.40282e+38 and max -3.40282e+38.
void print_value_summary(std::FILE* out, const RecordSections& sections, const float* values,
                         std::int64_t nxny) {
  // Points within 0.01% of the missing value 9.999e20 (and NaN) take no part.
  const ValueRange range = value_range(values, nxny);
  const unsigned char* bds = sections.bds;
  std::fprintf(out, "  min/max data %g %g  num bits %d  BDS_Ref %g  DecScale %d BinScale %d\n",
               range.min, range.max, bds_bits_per_value(bds), ibm2flt(bds_reference_octets(bds)),
               pds_decimal_scale(sections.pds), bds_binary_scale(bds));
}

}  // namespace dovix
