#pragma once

namespace dovix {

// The whole program: parses argv, runs, and returns the exit status. Standard output is
// flushed and checked before a normal end, so a failed write is never a success.
int dovix_main(int argc, const char* const* argv);

}  // namespace dovix
