#include "dump/text_dump.h"

#include "dump/float_text.h"

namespace dovix {

void write_text_dump(std::FILE* dump, const float* values, const GridSize& grid, bool headers) {
  if (headers) {
    std::fprintf(dump, "%lld %lld\n", static_cast<long long>(dump_nx(grid)),
                 static_cast<long long>(dump_ny(grid)));
  }
  // The lines of many values go to the stream in one block write.
  char block[1 << 16];
  std::size_t used = 0;
  for (std::int64_t i = 0; i < grid.nxny; ++i) {
    if (used + float_text_size + 1 > sizeof block) {
      std::fwrite(block, 1, used, dump);
      used = 0;
    }
    used += static_cast<std::size_t>(float_text(values[i], block + used));
    block[used++] = '\n';
  }
  if (used > 0) std::fwrite(block, 1, used, dump);
}

}  // namespace dovix
