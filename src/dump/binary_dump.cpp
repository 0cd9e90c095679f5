#include "dump/binary_dump.h"

#include <cstdint>

namespace dovix {

namespace {

void write_word(std::FILE* dump, std::int64_t value) {
  const auto word = static_cast<std::int32_t>(value);
  std::fwrite(&word, sizeof word, 1, dump);
}

}  // namespace

void write_binary_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers,
                       bool grid_size_words) {
  const std::int64_t octets = grid.nxny * 4;
  if (headers) write_word(dump, octets);
  if (grid_size_words) {
    write_word(dump, dump_nx(grid));
    write_word(dump, dump_ny(grid));
  }
  if (grid.nxny > 0) std::fwrite(values, sizeof *values, static_cast<std::size_t>(grid.nxny), dump);
  if (headers) write_word(dump, octets);
}

}  // namespace dovix
