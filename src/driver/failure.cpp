#include "driver/failure.h"

#include <cstdarg>
#include <cstdio>

namespace dovix {

void fail(int status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  throw RunFailure{status};
}

}  // namespace dovix
