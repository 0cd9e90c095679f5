/*
 * Writes the text listing of one record to a stream: either a single colon-separated line, or a
 * verbose block that stays open until end_verbose_block adds its blank line. Both printers take
 * their numbers from the PDS and hand the level, time and ECMWF stream texts to levels, PDStimes
 * and EC_ext. These write straight to the same stream, so the order of the calls is the order of
 * the text. Nothing is kept from one record to the next.
 */
#include "inventory/inventory_lines.h"

#include "decode/bitmap/bitmap.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pds_fields.h"
#include "inventory/levels.h"
#include "inventory/listing_names.h"
#include "inventory/parameter_names.h"
#include "inventory/time_texts.h"

namespace dovix {

void print_inventory_line(std::FILE* out, const RecordSections& sections,
                          std::int64_t record_number, std::int64_t record_position,
                          InventoryMode mode, ParameterNaming naming) {
  const unsigned char* pds = sections.pds;
  const int centre = pds_centre(pds);
  // The date has two digits for each part: year 5, month 1, day 9, hour 0 give d=05010900. The
  // casts make the 64-bit values match %lld whatever type std::int64_t is.
  std::fprintf(out, "%lld:%lld:d=%2.2d%2.2d%2.2d%2.2d:%s:", static_cast<long long>(record_number),
               static_cast<long long>(record_position), pds_year(pds), pds_month(pds), pds_day(pds),
               pds_hour(pds), listing_parameter_name(pds, naming));
  if (mode == inventory_regular) {
    std::fprintf(out, "kpds5=%d:kpds6=%d:kpds7=%d:TR=%d:P1=%d:P2=%d:TimeU=%d:", pds_parameter(pds),
                 pds_level_type(pds), pds_level_value(pds), pds_time_range(pds), pds_p1(pds),
                 pds_p2(pds), pds_time_unit(pds));
  }
  levels(out, pds_level_type(pds), pds_level_value(pds));
  std::fputc(':', out);
  PDStimes(out, pds_time_range(pds), pds_p1(pds), pds_p2(pds), pds_time_unit(pds));
  // PDStimes has ended its last piece with a colon, so EC_ext brings only the colon that follows
  // its own text. With no stream text nothing is added, and no empty field appears.
  if (centre == ecmwf_centre) EC_ext(out, pds, "", ":");
  std::fprintf(out, "NAve=%d\n", pds_number_averaged(pds));
}

void print_verbose_lines(std::FILE* out, const RecordSections& sections, std::int64_t record_number,
                         std::int64_t record_position, const GridSize& grid,
                         ParameterNaming naming) {
  const unsigned char* pds = sections.pds;
  const int centre = pds_centre(pds);
  std::fprintf(out,
               "rec %lld:%lld:date %2.2d%2.2d%2.2d%2.2d %s kpds5=%d kpds6=%d kpds7=%d "
               "levels=(%d,%d) grid=%d ",
               static_cast<long long>(record_number), static_cast<long long>(record_position),
               pds_year(pds), pds_month(pds), pds_day(pds), pds_hour(pds),
               listing_parameter_name(pds, naming), pds_parameter(pds), pds_level_type(pds),
               pds_level_value(pds), pds_level_octet11(pds), pds_level_octet12(pds),
               pds_grid_id(pds));
  levels(out, pds_level_type(pds), pds_level_value(pds));
  std::fputc(' ', out);
  if (centre == ecmwf_centre) EC_ext(out, pds, "", " ");
  PDStimes(out, pds_time_range(pds), pds_p1(pds), pds_p2(pds), pds_time_unit(pds));
  // Only a record with a bitmap shows this count: 10512 grid points with 10000 present give 512.
  if (sections.bms) {
    // Bits past the end of the record count as missing.
    std::fprintf(out, " bitmap missing %lld", static_cast<long long>(grid.nxny - grid.present));
  }
  // The leading line feed ends the "rec" line, which is still open with or without the bitmap
  // text. Grid -1 stands for a record without a GDS, since 0 is itself a grid type
  // (latitude/longitude).
  std::fprintf(out,
               "\n  timerange %d P1 %d P2 %d  nx %lld ny %lld GDS grid %d num_in_ave %d missing "
               "%d\n",
               pds_time_range(pds), pds_p1(pds), pds_p2(pds), static_cast<long long>(grid.nx),
               static_cast<long long>(grid.ny), sections.gds ? gds_grid_type(sections.gds) : -1,
               pds_number_averaged(pds), pds_number_missing(pds));
}

void end_verbose_block(std::FILE* out) {
  std::fputc('\n', out);
}

}  // namespace dovix
