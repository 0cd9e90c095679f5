#pragma once

namespace dovix {

// Has standard output written in blocks of 1 MiB when it is no terminal, rather than in
// the small blocks stdio chooses. Call before anything is written to it.
void buffer_standard_output();

}  // namespace dovix
