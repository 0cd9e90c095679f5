// Replays a fuzz target's seed corpus without libFuzzer: every seed goes through the
// target's own entry point, so it is run exactly as the fuzzer runs it (the mode octet,
// the command line and the inventory list decoded by the target), through the whole
// program. Each run must end with a status the program can give; a crash or a sanitizer
// report ends the replay with the name of the seed already printed.
//
// usage: replay_TARGET CORPUS_DIR

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool known_status(int status) {
  return status == 0 || status == 7 || status == 8 || status == 15;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  }
  std::sort(seeds.begin(), seeds.end());
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds in %s\n", argv[1]);
    return 1;
  }
  const std::filesystem::path start = std::filesystem::current_path();
  int failures = 0;
  for (const std::filesystem::path& seed : seeds) {
    std::ifstream in(seed, std::ios::binary);
    const std::vector<std::uint8_t> octets{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "== %s\n", seed.filename().c_str());
    LLVMFuzzerTestOneInput(octets.data(), octets.size());
#ifdef DOVIX_REPLAY_WITHOUT_PROGRAM
    // A target of one decoder runs no program: it traps on a fault itself.
    continue;
#endif
    const int status = dovix::fuzz::last_status();
    if (!known_status(status)) {
      std::fprintf(stderr, "seed %s: exit status %d\n", seed.c_str(), status);
      ++failures;
    }
  }
  // The targets work in a private directory of their own; it goes with the replay.
  const std::filesystem::path work = std::filesystem::current_path();
  if (work != start) {
    std::error_code ignored;
    std::filesystem::current_path(start, ignored);
    std::filesystem::remove_all(work, ignored);
  }
  std::fprintf(stderr, "%zu seeds replayed, %d with an unexpected status\n", seeds.size(),
               failures);
  return failures == 0 ? 0 : 1;
}
