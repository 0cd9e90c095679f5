#pragma once

// A stream over octets in memory that cannot be positioned, as a pipe cannot; it hands
// out at most a few octets per read, as a pipe may, and can be made to fail a read.

#include <cstddef>
#include <cstdio>
#include <limits>

#include "support/grib_builder.h"

namespace dovix::test {

// Every read at or after octet `fail_at` fails (the stream's error indicator is then
// set). Close with std::fclose.
std::FILE* open_unseekable(const Octets& octets,
                           std::size_t fail_at = std::numeric_limits<std::size_t>::max());

}  // namespace dovix::test
