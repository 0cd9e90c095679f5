#pragma once

#include <cstddef>
#include <cstdint>

#include "dump/dump_writer.h"
#include "dump/float_text.h"

namespace dovix {

// Room for one value's line.
inline constexpr std::size_t text_line_room = float_text_size + 1;

// Writes the lines of `count` values into `out`, which has room for count lines of
// text_line_room, and returns their length.
std::size_t format_text_lines(const float* values, std::int64_t count, char* out);

// Text block: the line "nx ny" when `headers`, then one "%g" line per value.
class TextDump final : public DumpWriter {
 public:
  explicit TextDump(bool headers) : headers_(headers) {}
  bool text_file() const override { return true; }
  void header(const DumpRecord& record, std::string& out) const override;
  std::size_t piece_room(std::int64_t count) const override;
  std::size_t piece(const DumpRecord& record, const float* values, std::int64_t first,
                    std::int64_t count, unsigned char* out) const override;
  void trailer(const DumpRecord& /*record*/, std::string& /*out*/) const override {}

 private:
  bool headers_;
};

}  // namespace dovix
