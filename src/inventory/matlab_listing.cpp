/*
 * Writes one record as four lines: twenty numbers, the parameter name, the ECMWF stream text and
 * the time text. The layout is positional, so a value or text that does not apply is replaced by
 * zeros, -1 or an empty line instead of being left out.
 */
#include "inventory/matlab_listing.h"

#include "grib/fields/gds_fields.h"
#include "grib/fields/pds_fields.h"
#include "inventory/listing_names.h"
#include "inventory/parameter_names.h"
#include "inventory/time_texts.h"

namespace dovix {

namespace {

// Numbers 15 to 20 of the number line: the grid's corners and spacing as stored.
void print_grid_numbers(std::FILE* out, const unsigned char* gds) {
  // A missing GDS becomes type -1, which matches no branch below and so is never read through the
  // null pointer.
  const int type = gds ? gds_grid_type(gds) : -1;
  if (type == grid_latlon || type == grid_gaussian) {
    // The sixth number depends on the type: the latitude increment for a latitude/longitude grid,
    // the number of latitude circles for a Gaussian one.
    const int last = type == grid_latlon ? gds_latitude_increment(gds) : gds_latitude_circles(gds);
    std::fprintf(out, "%d %d %d %d %d %d ", gds_first_latitude(gds), gds_first_longitude(gds),
                 gds_last_latitude(gds), gds_last_longitude(gds), gds_longitude_increment(gds),
                 last);
  } else if (type == grid_polar_stereographic) {
    std::fprintf(out, "%d %d %d %d %d %d ", gds_first_latitude(gds), gds_first_longitude(gds),
                 gds_orientation(gds), gds_south_pole(gds) ? 1 : 0, gds_dx(gds), gds_dy(gds));
  } else {
    // Each branch must write six numbers and a closing space, or the columns would differ between
    // records.
    std::fputs("0 0 0 0 0 0 ", out);
  }
}

}  // namespace

void print_matlab_listing(std::FILE* out, const RecordSections& sections,
                          std::int64_t record_number, std::int64_t record_position,
                          const GridSize& grid, ParameterNaming naming) {
  const unsigned char* pds = sections.pds;
  const int centre = pds_centre(pds);
  // These are numbers 1 to 14; the trailing space separates them from the six of
  // print_grid_numbers.
  std::fprintf(out, "%lld %lld %d %d %d %d %d %d %d %lld %lld %d %d %d ",
               static_cast<long long>(record_number), static_cast<long long>(record_position),
               pds_year(pds), pds_month(pds), pds_day(pds), pds_hour(pds), pds_parameter(pds),
               pds_level_type(pds), pds_level_value(pds), static_cast<long long>(grid.nx),
               static_cast<long long>(grid.ny), sections.gds ? gds_grid_type(sections.gds) : -1,
               pds_century(pds), pds_grid_id(pds));
  print_grid_numbers(out, sections.gds);
  std::fprintf(out, "\n%s\n", listing_parameter_name(pds, naming));
  if (centre == ecmwf_centre) EC_ext(out, pds, "", " ");
  // Written whether or not EC_ext printed, so the time text stays on the fourth line.
  std::fputc('\n', out);
  PDStimes(out, pds_time_range(pds), pds_p1(pds), pds_p2(pds), pds_time_unit(pds));
  std::fputc('\n', out);
}

}  // namespace dovix
