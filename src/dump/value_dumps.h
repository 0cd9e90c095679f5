#pragma once

#include <cstdint>
#include <cstdio>

#include "decode/grid_size.h"

namespace dovix {

// Native binary block: optional length words (nxny * 4), optional nx and ny, the values.
void write_binary_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers,
                       bool grid_size_words);

// Big-endian IEEE block with optional big-endian length words. Always returns 0.
int wrtieee(const float* values, std::int64_t count, int headers, std::FILE* dump);

// Text block: optional "nx ny" line, then one "%g" line per value.
void write_text_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers);

}  // namespace dovix
