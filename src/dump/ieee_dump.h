#pragma once

#include <cstdint>
#include <cstdio>

#include "dump/dump_writer.h"

namespace dovix {

// IEEE block, the same on every host: when `headers`, the length word count * 4 as an
// unsigned 32-bit integer, most significant octet first; each value as the big-endian
// IEEE single of flt2ieee; the length word again. The caller has checked that the length
// word can hold count * 4. Always returns 0.
int wrtieee(const float* values, std::int64_t count, int headers, std::FILE* dump);

// The `count` native singles at `octets` become their big-endian IEEE octets, in place.
void encode_ieee_in_place(unsigned char* octets, std::int64_t count);

// The block of wrtieee as a dump writer: the values are encoded in place.
class IeeeDump final : public DumpWriter {
 public:
  explicit IeeeDump(bool headers) : headers_(headers) {}
  bool in_place() const override { return true; }
  void header(const DumpRecord& record, std::string& out) const override;
  std::size_t piece_room(std::int64_t count) const override;
  std::size_t piece(const DumpRecord& record, const float* values, std::int64_t first,
                    std::int64_t count, unsigned char* out) const override;
  void trailer(const DumpRecord& record, std::string& out) const override;

 private:
  bool headers_;
};

}  // namespace dovix
