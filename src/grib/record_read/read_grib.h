#pragma once

#include <cstddef>
#include <cstdint>

#include "grib/input/input_reader.h"

namespace dovix {

// Reads up to `length` octets at file offset `position` into `buffer`; returns the
// number of octets read (less than `length` on a short read or a failed seek).
std::size_t read_grib(InputReader& file, std::int64_t position, std::int64_t length,
                      unsigned char* buffer);

}  // namespace dovix
