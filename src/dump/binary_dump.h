#pragma once

#include "dump/dump_writer.h"

namespace dovix {

// Native binary block: the length word nxny * 4 (signed 32-bit, native order) when
// `headers`, nx and ny (signed 32-bit, native) when `grid_size_words`, the nxny values as
// they lie in memory, and the length word again. The grid limit keeps nxny * 4 within the
// length word.
class BinaryDump final : public DumpWriter {
 public:
  BinaryDump(bool headers, bool grid_size_words)
      : headers_(headers), grid_size_words_(grid_size_words) {}
  bool in_place() const override { return true; }
  void header(const DumpRecord& record, std::string& out) const override;
  std::size_t piece_room(std::int64_t count) const override;
  std::size_t piece(const DumpRecord& record, const float* values, std::int64_t first,
                    std::int64_t count, unsigned char* out) const override;
  void trailer(const DumpRecord& record, std::string& out) const override;

 private:
  bool headers_;
  bool grid_size_words_;
};

}  // namespace dovix
