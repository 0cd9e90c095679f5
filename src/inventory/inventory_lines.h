#pragma once

#include <cstdint>
#include <cstdio>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"
#include "inventory/listing_mode.h"

namespace dovix {

// The listings read the record through `sections`: only the fixed PDS and GDS fields,
// which lie inside the record or in the zeroed slack after it, and bitmap bits before
// sections.record_end (bits past it count as missing).

// The regular (mode 0) or short (mode -1) inventory line.
void print_inventory_line(std::FILE* out, const RecordSections& sections,
                          std::int64_t record_number, std::int64_t record_position,
                          InventoryMode mode,
                          ParameterNaming naming = ParameterNaming::fixed_tables);

// The "rec" and "timerange" lines of -v and -V.
void print_verbose_lines(std::FILE* out, const RecordSections& sections, std::int64_t record_number,
                         std::int64_t record_position, const GridSize& grid,
                         ParameterNaming naming = ParameterNaming::fixed_tables);

// The blank line that closes a verbose record after its value work.
void end_verbose_block(std::FILE* out);

}  // namespace dovix
