#include "dump/text_dump.h"

#include <algorithm>

namespace dovix {

void write_text_header(std::FILE* dump, const GridSize& grid) {
  std::fprintf(dump, "%lld %lld\n", static_cast<long long>(dump_nx(grid)),
               static_cast<long long>(dump_ny(grid)));
}

std::size_t format_text_lines(const float* values, std::int64_t count, char* out) {
  std::size_t used = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    used += static_cast<std::size_t>(float_text(values[i], out + used));
    out[used++] = '\n';
  }
  return used;
}

void write_text_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers) {
  if (headers) write_text_header(dump, grid);
  // The lines of many values go to the stream in one block write.
  constexpr std::int64_t block_values = (1 << 16) / text_line_room;
  char block[block_values * text_line_room];
  for (std::int64_t i = 0; i < grid.nxny; i += block_values) {
    const std::int64_t n = std::min(block_values, grid.nxny - i);
    std::fwrite(block, 1, format_text_lines(values + i, n, block), dump);
  }
}

}  // namespace dovix
