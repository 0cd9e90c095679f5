#pragma once

// An anonymous temporary file holding the given octets, open for reading from the start.

#include <cstdio>

#include "support/grib_builder.h"

namespace dovix::test {

struct TempFile {
  std::FILE* f = std::tmpfile();
  explicit TempFile(const Octets& octets) {
    if (!octets.empty()) std::fwrite(octets.data(), 1, octets.size(), f);
    std::fflush(f);
  }
  ~TempFile() { std::fclose(f); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

}  // namespace dovix::test
