// Every one of the 2^32 single bit patterns through float_text and fmt's "{:g}" of the
// value widened to double, each against snprintf's "%g": too long for the test suite
// (minutes on a few cores), run by hand:
//   float_text_exhaustive [threads [first last]]   (bit patterns, hexadecimal, inclusive)
// Prints, for each formatter, the count of patterns whose text differs and the first few.

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dump/float_text.h"

namespace {

struct Mismatches {
  std::atomic<std::uint64_t> count{0};
  std::mutex lock;
  std::vector<std::string> first;
  void add(std::uint32_t bits, const char* got, std::size_t n, const char* want) {
    if (count.fetch_add(1) >= 8) return;
    const std::lock_guard hold(lock);
    char line[128];
    std::snprintf(line, sizeof line, "0x%08" PRIx32 ": got \"%.*s\", printf \"%s\"", bits,
                  static_cast<int>(n), got, want);
    first.emplace_back(line);
  }
};

void check(std::uint64_t first, std::uint64_t last, Mismatches& ours, Mismatches& by_fmt) {
  for (std::uint64_t b = first; b <= last; ++b) {
    const auto bits = static_cast<std::uint32_t>(b);
    const double v = std::bit_cast<float>(bits);
    char want[64];
    const int n = std::snprintf(want, sizeof want, "%g", v);
    char text[dovix::float_text_size];
    const int m = dovix::float_text(std::bit_cast<float>(bits), text);
    if (m != n || std::memcmp(text, want, static_cast<std::size_t>(n)) != 0) {
      ours.add(bits, text, static_cast<std::size_t>(m), want);
    }
    char f[64];
    const auto end = fmt::format_to_n(f, sizeof f, "{:g}", v);
    const auto k = static_cast<std::size_t>(end.size);
    if (k != static_cast<std::size_t>(n) || std::memcmp(f, want, k) != 0) {
      by_fmt.add(bits, f, std::min(k, sizeof f), want);
    }
  }
}

void report(const char* name, Mismatches& m) {
  std::printf("%s: %" PRIu64 " patterns differ from snprintf\n", name, m.count.load());
  for (const std::string& line : m.first) std::printf("  %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 6;
  const std::uint64_t first = argc > 3 ? std::strtoull(argv[2], nullptr, 16) : 0;
  const std::uint64_t last = argc > 3 ? std::strtoull(argv[3], nullptr, 16) : 0xFFFFFFFFu;
  if (threads == 0 || first > last || last > 0xFFFFFFFFu) {
    std::fprintf(stderr, "usage: float_text_exhaustive [threads [first last]]\n");
    return 2;
  }
  // Small slices handed out in turn, so that the slow exponents are shared by all threads.
  constexpr std::uint64_t slice = 1 << 20;
  std::atomic<std::uint64_t> next{first};
  Mismatches ours, by_fmt;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (;;) {
        const std::uint64_t a = next.fetch_add(slice);
        if (a > last) return;
        check(a, std::min(last, a + slice - 1), ours, by_fmt);
      }
    });
  }
  for (std::thread& t : pool) t.join();
  std::printf("bit patterns 0x%08" PRIx64 " to 0x%08" PRIx64 " (%" PRIu64 ")\n", first, last,
              last - first + 1);
  report("float_text", ours);
  report("fmt {:g}", by_fmt);
  return ours.count.load() == 0 && by_fmt.count.load() == 0 ? 0 : 1;
}
