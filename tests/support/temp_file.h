#pragma once

// An anonymous temporary file holding the given octets, open for reading from the start.

#include <cstdio>
#include <string>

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

  // Every octet the file holds now, also those written through its descriptor.
  std::string octets() const {
    std::fflush(f);
    std::fseek(f, 0, SEEK_END);
    std::string all(static_cast<std::size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    all.resize(std::fread(all.data(), 1, all.size(), f));
    return all;
  }
};

}  // namespace dovix::test
