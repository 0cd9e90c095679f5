#pragma once

#include <cstdio>

namespace dovix {

// The usage text, written to `out` with `program` as the invocation name.
void write_usage(std::FILE* out, const char* program);

}  // namespace dovix
