#include "dump/text_dump.h"

namespace dovix {

void write_text_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers) {
  if (headers) {
    std::fprintf(dump, "%lld %lld\n", static_cast<long long>(grid.nx),
                 static_cast<long long>(grid.ny));
  }
  for (std::int64_t i = 0; i < grid.nxny; ++i) std::fprintf(dump, "%g\n", values[i]);
}

}  // namespace dovix
