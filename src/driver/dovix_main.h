#pragma once

#include <cstdio>

namespace dovix {

// The whole program: parses argv, runs, and returns the exit status. Standard output is
// flushed and checked before a normal end, so a failed write is never a success.
int dovix_main(int argc, const char* const* argv);

// The same over a GRIB input and an inventory list already open (memory streams, say);
// the file name on the command line then only names the input in messages.
int dovix_main(int argc, const char* const* argv, std::FILE* input, std::FILE* list);

}  // namespace dovix
