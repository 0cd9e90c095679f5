#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "decode/grid/grid_size.h"
#include "dump/float_text.h"

namespace dovix {

// Text block: the line "nx ny" when `headers`, then one "%g" line per value.
void write_text_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers);

// The block's first line, "nx ny".
void write_text_header(std::FILE* dump, const GridSize& grid);

// Room for one value's line.
inline constexpr std::size_t text_line_room = float_text_size + 1;

// Writes the lines of `count` values into `out`, which has room for count lines of
// text_line_room, and returns their length.
std::size_t format_text_lines(const float* values, std::int64_t count, char* out);

}  // namespace dovix
