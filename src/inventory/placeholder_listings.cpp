/*
 * Gives listing functions empty bodies, so that a call returns at once and leaves the stream as it
 * was. The parameters have no names because none of them is read.
 */
#include "inventory/inventory_lines.h"
#include "inventory/matlab_listing.h"
#include "inventory/very_verbose.h"

namespace dovix {

// Placeholders until the inventory work lands: no text for any record.
void print_inventory_line(std::FILE*, const RecordSections&, std::int64_t, std::int64_t,
                          InventoryMode) {}
void print_verbose_lines(std::FILE*, const RecordSections&, std::int64_t, std::int64_t,
                         const GridSize&) {}
// Even the closing line feed is left out, so no stray blank line appears between records.
void end_verbose_block(std::FILE*) {}
void print_matlab_listing(std::FILE*, const RecordSections&, std::int64_t, std::int64_t,
                          const GridSize&) {}
void print_grid_summary(std::FILE*, const RecordSections&, const GridSize&) {}
void print_value_summary(std::FILE*, const RecordSections&, const float*, std::int64_t) {}

}  // namespace dovix
