#include "dump/ieee_dump.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "decode/bits/vector_clones.h"
#include "decode/numbers/flt2ieee.h"

namespace dovix {

namespace {

constexpr std::int64_t block_values = 4096;

// The octets flt2ieee gives for one value. For a normal single (exponent field neither 0
// nor 255) they are its IEEE 754 encoding, big-endian: the host's own bits, in that
// order. Zeros, subnormals, infinities and NaN go through flt2ieee.
void encode(float value, unsigned char* octets) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = bits >> 23 & 0xFF;
  if (exponent == 0 || exponent == 0xFF) {
    flt2ieee(value, octets);
    return;
  }
  octets[0] = static_cast<unsigned char>(bits >> 24);
  octets[1] = static_cast<unsigned char>(bits >> 16);
  octets[2] = static_cast<unsigned char>(bits >> 8);
  octets[3] = static_cast<unsigned char>(bits);
}

std::uint32_t big_endian(std::uint32_t word) {
  return std::endian::native == std::endian::big ? word : __builtin_bswap32(word);
}

// The length word count * 4, most significant octet first.
void length_word(std::int64_t count, unsigned char* out) {
  const auto word = static_cast<std::uint32_t>(count * 4);
  out[0] = static_cast<unsigned char>(word >> 24);
  out[1] = static_cast<unsigned char>(word >> 16);
  out[2] = static_cast<unsigned char>(word >> 8);
  out[3] = static_cast<unsigned char>(word);
}

void write_length(std::int64_t count, std::FILE* dump) {
  unsigned char length[4];
  length_word(count, length);
  std::fwrite(length, 1, 4, dump);
}

void append_length(std::int64_t count, std::string& out) {
  unsigned char length[4];
  length_word(count, length);
  out.append(reinterpret_cast<const char*>(length), 4);
}

}  // namespace

// Every value as a normal single first, in a loop without branches that vectorises (byte
// swaps want AVX2's shuffles), then those of other kinds again when there are any.
DOVIX_VECTOR_CLONES
void encode_ieee_in_place(unsigned char* octets, std::int64_t count) {
  std::uint32_t special = 0;
  for (std::int64_t k = 0; k < count; ++k) {
    std::uint32_t bits;
    std::memcpy(&bits, octets + 4 * k, 4);
    special |= static_cast<std::uint32_t>((bits >> 23 & 0xFF) - 1u >= 254u);  // 0 or 255
    const std::uint32_t word = big_endian(bits);
    std::memcpy(octets + 4 * k, &word, 4);
  }
  if (special == 0) return;
  for (std::int64_t k = 0; k < count; ++k) {
    std::uint32_t word;
    std::memcpy(&word, octets + 4 * k, 4);
    encode(std::bit_cast<float>(big_endian(word)), octets + 4 * k);
  }
}

int wrtieee(const float* values, std::int64_t count, int headers, std::FILE* dump) {
  static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
  if (headers) write_length(count, dump);
  // The octets of many values go to the stream in one block write.
  unsigned char block[block_values * 4];
  for (std::int64_t i = 0; i < count; i += block_values) {
    const std::int64_t n = count - i < block_values ? count - i : block_values;
    std::memcpy(block, values + i, static_cast<std::size_t>(n) * 4);
    encode_ieee_in_place(block, n);
    std::fwrite(block, 4, static_cast<std::size_t>(n), dump);
  }
  if (headers) write_length(count, dump);
  return 0;
}

void IeeeDump::header(const DumpRecord& record, std::string& out) const {
  if (headers_) append_length(record.grid.nxny, out);
}

std::size_t IeeeDump::piece_room(std::int64_t count) const {
  return static_cast<std::size_t>(count) * 4;
}

std::size_t IeeeDump::piece(const DumpRecord& /*record*/, const float* values,
                            std::int64_t /*first*/, std::int64_t count, unsigned char* out) const {
  const std::size_t size = piece_room(count);
  if (out != reinterpret_cast<const unsigned char*>(values)) std::memcpy(out, values, size);
  encode_ieee_in_place(out, count);
  return size;
}

void IeeeDump::trailer(const DumpRecord& record, std::string& out) const {
  if (headers_) append_length(record.grid.nxny, out);
}

}  // namespace dovix
