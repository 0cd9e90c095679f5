#pragma once

#include <cstdio>

#include "decode/grid/grid_size.h"

namespace dovix {

// Native binary block: the length word nxny * 4 (signed 32-bit, native order) when
// `headers`, nx and ny (signed 32-bit, native) when `grid_size_words`, the nxny values as
// they lie in memory, and the length word again. The grid limit keeps nxny * 4 within the
// length word.
void write_binary_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers,
                       bool grid_size_words);

}  // namespace dovix
