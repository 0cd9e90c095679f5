#pragma once

#include <cstdint>

#include "decode/packing/packing.h"

namespace dovix {

// Boustrophedonic ordering (BDS octet 14 has 0x04): the coded values run back and forth,
// every odd row (0-based) stored in reverse. ecCodes reads the flag for every second-order
// variant but row by row, whose groups are the rows themselves; so does this rule. `bds`
// points at BDS octet 1 (octet 14 is readable in any record).
bool packing_boustrophedonic(Packing packing, const unsigned char* bds);

// Turns the odd rows (0-based) of the expanded grid values back in place, missing points
// included.
void reverse_odd_rows(float* values, std::int64_t row_length, std::int64_t rows);

}  // namespace dovix
