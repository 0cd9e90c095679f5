/*
 * Formats values as text, one a line, after an optional line with the grid's size. Nothing is
 * carried between pieces, so the text does not depend on where the values are cut.
 */
#include "dump/text_dump.h"

#include <cstdio>
#include <string>

namespace dovix {

std::size_t format_text_lines(const float* values, std::int64_t count, char* out) {
  std::size_t used = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    // float_text may write past its text, within float_text_size octets; the newline and the next
    // value overwrite that, but the last value needs the room too.
    used += static_cast<std::size_t>(float_text(values[i], out + used));
    out[used++] = '\n';
  }
  return used;
}

void TextDump::header(const DumpRecord& record, std::string& out) const {
  if (!headers_) return;
  // Two 64-bit numbers of at most 20 characters, a space, a newline and the terminating zero take
  // 43, so n is never a truncated length.
  char line[48];
  const int n =
      std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(dump_nx(record.grid)),
                    static_cast<long long>(dump_ny(record.grid)));
  out.append(line, static_cast<std::size_t>(n));
}

std::size_t TextDump::piece_room(std::int64_t count) const {
  return static_cast<std::size_t>(count) * text_line_room;
}

std::size_t TextDump::piece(const DumpRecord& /*record*/, const float* values,
                            std::int64_t /*first*/, std::int64_t count, unsigned char* out) const {
  return format_text_lines(values, count, reinterpret_cast<char*>(out));
}

}  // namespace dovix
