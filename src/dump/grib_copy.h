#pragma once

#include "dump/dump_writer.h"

namespace dovix {

// The record's octets, as read from the input file, unchanged: the whole block is the
// header, made from the record's sections.
class GribCopy final : public DumpWriter {
 public:
  bool takes_values() const override { return false; }
  void header(const DumpRecord& record, std::string& out) const override;
  std::size_t piece_room(std::int64_t /*count*/) const override { return 0; }
  std::size_t piece(const DumpRecord& /*record*/, const float* /*values*/, std::int64_t /*first*/,
                    std::int64_t /*count*/, unsigned char* /*out*/) const override {
    return 0;
  }
  void trailer(const DumpRecord& /*record*/, std::string& /*out*/) const override {}
};

}  // namespace dovix
