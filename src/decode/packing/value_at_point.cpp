#include "decode/packing/value_at_point.h"

#include <bit>

#include "decode/bits/bit_span.h"
#include "decode/numbers/missing_value.h"
#include "decode/numbers/value_scaling.h"
#include "decode/packing/packing.h"
#include "decode/packing/unpack.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"

namespace dovix {

namespace {

constexpr int widest_integer = 64;

std::int64_t octets_before(const unsigned char* octets, const unsigned char* end) {
  return end > octets ? end - octets : 0;
}

// The rank of `point` among the present points of the bitmap (the 1 bits before it), or
// -1 when its own bit is 0 or lies at or past the bitmap's `octets`.
std::int64_t coded_rank(const unsigned char* bitmap, std::int64_t octets, std::int64_t point) {
  if (point / 8 >= octets) return -1;
  const unsigned own = bitmap[point / 8];
  if ((own & (0x80u >> (point % 8))) == 0) return -1;
  std::int64_t rank = 0;
  for (std::int64_t k = 0; k < point / 8; ++k) rank += std::popcount(bitmap[k]);
  const int before = static_cast<int>(point % 8);
  if (before > 0) rank += std::popcount(own >> (8 - before));
  return rank;
}

// The rank of `point` among the coded values of a record with simple packing, or -1 when
// it is missing: its bitmap bit is 0, the width is not one that is read, or the record does
// not hold its bits (missing, as in the whole field). Rank 0 with 0 bits per value.
std::int64_t held_rank(const RecordSections& sections, std::int64_t point) {
  std::int64_t rank = point;
  if (sections.bms) {
    const unsigned char* bitmap = bms_bits(sections.bms);
    rank = coded_rank(bitmap, octets_before(bitmap, sections.record_end), point);
    if (rank < 0) return -1;
  }
  const int bits = bds_bits_per_value(sections.bds);
  if (bits > widest_integer) return -1;
  if (bits > 0 &&
      rank >= octets_before(bds_packed_data(sections.bds), sections.record_end) * 8 / bits) {
    return -1;
  }
  return rank;
}

}  // namespace

bool value_octets_at(const RecordSections& sections, std::int64_t point, std::int64_t& begin,
                     std::int64_t& end) {
  if (packing_of(sections.bds) != Packing::simple) return false;
  begin = end = 0;
  const std::int64_t rank = held_rank(sections, point);
  const int bits = bds_bits_per_value(sections.bds);
  if (rank < 0 || bits == 0) return true;
  const std::int64_t first = rank * bits;
  const std::int64_t packed = bds_packed_data(sections.bds) - sections.record;
  begin = packed + first / 8;
  end = packed + (first + bits - 1) / 8 + 1;
  return true;
}

DecodeOutcome unpack_value_at(const RecordSections& sections, std::int64_t nxny,
                              std::int64_t present, std::int64_t point, std::vector<float>& room,
                              float& value) {
  const unsigned char* bds = sections.bds;
  if (packing_of(bds) != Packing::simple) {
    DecodeOutcome outcome = unpack_values(sections, nxny, present, room);
    if (outcome.ok()) value = room[static_cast<std::size_t>(point)];
    return outcome;
  }
  value = missing_value;
  if (bds_field_missing(bds)) return {};
  const std::int64_t rank = held_rank(sections, point);
  if (rank < 0) return {};
  const int bits = bds_bits_per_value(bds);
  std::uint64_t x = 0;
  if (bits > 0) x = read_bits_by_octet(bds_packed_data(bds), rank * bits, bits);
  const ValueScaling s = value_scaling(sections);
  value = static_cast<float>(s.reference + s.scale * static_cast<double>(x));
  return {};
}

}  // namespace dovix
