#include "driver/output_buffer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace dovix {

namespace {

constexpr std::size_t block = std::size_t{1} << 20;

}  // namespace

void buffer_standard_output() {
  // A terminal keeps its line buffering, so that listings appear as they are made.
  if (isatty(STDOUT_FILENO)) return;
  // Lives until the end of the process, which writes out what stdout still holds.
  static char memory[block];
  std::setvbuf(stdout, memory, _IOFBF, block);
}

}  // namespace dovix
