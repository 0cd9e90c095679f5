#pragma once

#include <cstdio>

#include "decode/grid_size.h"

namespace dovix {

// Text block: the line "nx ny" when `headers`, then one "%g" line per value.
void write_text_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers);

}  // namespace dovix
