/*
 * Counts and converts values stored as big-endian IEEE numbers. Both functions take the octets per
 * value from the same precision octet, so the count and the reading agree.
 */
#include "decode/packing/ieee_values.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "decode/bits/big_endian.h"
#include "grib/fields/bds_fields.h"

namespace dovix {

namespace {

// The bit casts below take the stored bits as the host's own float and double, which needs IEEE
// 754 types.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

int value_octets(const unsigned char* bds) {
  const int precision = bds_ieee_precision(bds);
  return precision == 1 ? 4 : precision == 2 ? 8 : 0;
}

}  // namespace

std::int64_t ieee_value_count(const unsigned char* bds, std::int64_t bds_length) {
  const int octets = value_octets(bds);
  if (octets == 0) return -1;
  // The division drops a partial value at the end: 30 octets of doubles give (30 - 12) / 8 = 2.
  return bds_length < 12 ? 0 : (bds_length - 12) / octets;
}

DecodeOutcome unpack_ieee_values(const RecordSections& sections, float* coded, std::int64_t count) {
  const unsigned char* bds = sections.bds;
  const int octets = value_octets(bds);
  if (octets == 0) {
    return DecodeOutcome::refused("IEEE values of precision " +
                                  std::to_string(bds_ieee_precision(bds)));
  }
  const unsigned char* p = bds + 12;
  if (octets == 4) {
    for (std::int64_t i = 0; i < count; ++i, p += 4) {
      coded[i] = std::bit_cast<float>(load_big_endian<std::uint32_t>(p));
    }
  } else {
    for (std::int64_t i = 0; i < count; ++i, p += 8) {
      coded[i] = static_cast<float>(std::bit_cast<double>(load_big_endian<std::uint64_t>(p)));
    }
  }
  return {};
}

}  // namespace dovix
