#include "dump/ieee_dump.h"

#include "decode/flt2ieee.h"

namespace dovix {

namespace {

void write_octets(std::FILE* dump, const unsigned char (&octets)[4]) {
  for (const unsigned char octet : octets) std::putc(octet, dump);
}

}  // namespace

int wrtieee(const float* values, std::int64_t count, int headers, std::FILE* dump) {
  const auto word = static_cast<std::uint32_t>(count * 4);
  const unsigned char length[4] = {
      static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
      static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
  if (headers) write_octets(dump, length);
  unsigned char octets[4];
  for (std::int64_t i = 0; i < count; ++i) {
    flt2ieee(values[i], octets);
    write_octets(dump, octets);
  }
  if (headers) write_octets(dump, length);
  return 0;
}

}  // namespace dovix
