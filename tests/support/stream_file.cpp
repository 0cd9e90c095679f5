/*
 * Serves a private copy of the octets through a glibc custom stream: reads advance a
 * heap-allocated cookie, and closing the stream deletes it.
 */
#include "support/stream_file.h"

#include <algorithm>
#include <cstring>

namespace dovix::test {

namespace {

struct Source {
  Octets octets;
  std::size_t next = 0;
  std::size_t fail_at;
};

constexpr std::size_t most_per_read = 4093;

ssize_t read_some(void* cookie, char* out, std::size_t size) {
  Source& s = *static_cast<Source*>(cookie);
  // Tested first so that the unsigned fail_at - next below cannot wrap. With fail_at 10 and next
  // 8, one read gives 2 octets and the following one fails; at the end of the data n is 0, which
  // stdio takes as end of file.
  if (s.next >= s.fail_at) return -1;
  const std::size_t n =
      std::min({size, most_per_read, s.octets.size() - s.next, s.fail_at - s.next});
  std::memcpy(out, s.octets.data() + s.next, n);
  s.next += n;
  return static_cast<ssize_t>(n);
}

int close_source(void* cookie) {
  delete static_cast<Source*>(cookie);
  return 0;
}

}  // namespace

std::FILE* open_unseekable(const Octets& octets, std::size_t fail_at) {
  // No seek function: every positioning fails.
  cookie_io_functions_t io{read_some, nullptr, nullptr, close_source};
  return fopencookie(new Source{octets, 0, fail_at}, "rb", io);
}

}  // namespace dovix::test
