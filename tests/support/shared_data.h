#pragma once

// The shared GRIB data and the peer decoders that the peer tests compare against.

#include <filesystem>

namespace dovix::test {

// The folder named by the CMake variable DOVIX_SHARED_DIR (its data/ holds the files).
inline std::filesystem::path shared_data_dir() {
  return std::filesystem::path(DOVIX_SHARED_DIR) / "data";
}

}  // namespace dovix::test

// Without the peer or the data a peer test cannot run: with DOVIX_REQUIRE_PEERS (CI) that
// is a failure, elsewhere a skip that says why.
#define DOVIX_PEER_MISSING(reason)                                         \
  do {                                                                     \
    if (DOVIX_REQUIRE_PEERS) FAIL() << (reason) << ", and CI requires it"; \
    GTEST_SKIP() << (reason);                                              \
  } while (false)
