#include "decode/packing/coded_values.h"

#include "decode/bits/bit_reader.h"
#include "decode/packing/extended_header.h"
#include "decode/packing/ieee_values.h"
#include "decode/packing/packing.h"
#include "decode/packing/spectral.h"
#include "grib/fields/bds_fields.h"

namespace dovix {

namespace {

constexpr int widest_field = 64;
// Far above any grid, and far below the sum that could overflow.
constexpr std::int64_t largest_sum = std::int64_t{1} << 48;

// Packed values of `bits` bits from BDS octet `first`: the data bits less the unused bits.
std::int64_t packed_count(const RecordSections& sections, std::int64_t first) {
  const int bits = bds_bits_per_value(sections.bds);
  if (bits == 0) return -1;
  const std::int64_t n =
      ((sections.bds_length - (first - 1)) * 8 - bds_unused_bits(sections.bds)) / bits;
  return n < 0 ? 0 : n;
}

// General extended second order: the q leading values and the sum of the group lengths.
std::int64_t general_extended_count(const RecordSections& sections) {
  const unsigned char* bds = sections.bds;
  const std::int64_t groups = bds_second_order_groups(bds);
  const int width_bits = bds_group_width_bits(bds), length_bits = bds_group_length_bits(bds);
  const int order = bds_extended_flags(bds) & 0x03;
  const int spd_bits = order > 0 ? bds_spatial_difference_bits(bds) : 0;
  if (width_bits > widest_field || length_bits > widest_field || spd_bits > widest_field) {
    return -1;
  }
  BitReader reader(bds + (order > 0 ? 26 : 25), bds + sections.bds_length);
  const std::int64_t skipped[] = {(order + 1) * std::int64_t{spd_bits}, groups * width_bits};
  for (const std::int64_t bits : skipped) {
    if (!reader.has(bits)) return -1;
    reader.skip(bits);
    reader.align();
  }
  if (!reader.has(groups * length_bits)) return -1;
  std::int64_t sum = order;
  for (std::int64_t g = 0; g < groups; ++g) {
    const std::uint64_t length = reader.take(length_bits);
    if (length > static_cast<std::uint64_t>(largest_sum)) return -1;
    sum += static_cast<std::int64_t>(length);
    if (sum > largest_sum) return -1;
  }
  return sum;
}

}  // namespace

std::int64_t coded_value_count(const RecordSections& sections) {
  const unsigned char* bds = sections.bds;
  switch (packing_of(bds)) {
    case Packing::simple:
      return bds_bits_per_value(bds) == 0 ? -1 : bds_value_count(bds, sections.bds_length);
    case Packing::spectral_simple: {
      const std::int64_t packed = packed_count(sections, 16);
      return packed < 0 ? -1 : packed + 1;
    }
    case Packing::spectral_complex:
      return spectral_coefficient_count(sections);
    case Packing::second_order_general_extended:
      return general_extended_count(sections);
    case Packing::second_order_constant_width:
    case Packing::second_order_general:
      return bds_second_order_values(bds);
    case Packing::ieee:
      return ieee_value_count(bds, sections.bds_length);
    case Packing::extended_simple:
      return packed_count(sections, extended_data_start(bds));
    case Packing::second_order_row_by_row:
    case Packing::refused_spectral_extended:
    case Packing::refused_matrix:
    case Packing::refused_second_order_flags:
      return -1;
  }
  return -1;
}

}  // namespace dovix
