#pragma once

#include <cstdint>

#include "driver/run_options.h"

namespace dovix {

// Whether the 32-bit length words of the binary and IEEE blocks can hold the octet count
// of `value_count` values (below 2^31, as Fortran's signed record markers need).
bool length_words_can_frame(std::int64_t value_count);

// Ends the run with status 8, before anything of the record is unpacked or written, when
// the dump of `nxny` values would need length words that cannot hold its octet count.
void check_length_words(const RunOptions& options, std::int64_t record_number, std::int64_t nxny);

}  // namespace dovix
