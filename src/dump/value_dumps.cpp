#include "dump/value_dumps.h"

namespace dovix {

// Placeholders until the dump work lands.
void write_binary_dump(std::FILE*, const float*, const GridSize&, bool, bool) {}
int wrtieee(const float*, std::int64_t, int, std::FILE*) { return 0; }
void write_text_dump(std::FILE*, const float*, const GridSize&, bool) {}

}  // namespace dovix
