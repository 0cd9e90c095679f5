#include "decode/packing/coded_values.h"

#include <span>

#include "decode/packing/extended_header.h"
#include "decode/packing/general_extended_header.h"
#include "decode/packing/ieee_values.h"
#include "decode/packing/packing.h"
#include "decode/packing/spectral.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/second_order_fields.h"

namespace dovix {

namespace {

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
  const BitSpan bits(
      std::span<const unsigned char>(sections.bds, static_cast<std::size_t>(sections.bds_length)));
  const GeneralExtendedHeader h = general_extended_header(bits);
  // The lengths are the third block: the blocks before them and they must lie in the BDS.
  if (!h.header_fits || !h.widths_fit || h.blocks_in_bds < 3) return -1;
  std::int64_t sum = h.order;
  for (std::int64_t g = 0; g < h.groups; ++g) {
    const std::uint64_t length = bits.get(h.lengths + g * h.length_width, h.length_width);
    if (length > static_cast<std::uint64_t>(largest_sum)) return -1;
    sum += static_cast<std::int64_t>(length);
    if (sum > largest_sum) return -1;
  }
  return sum;
}

std::int64_t count_of(const RecordSections& sections, Packing packing) {
  const unsigned char* bds = sections.bds;
  switch (packing) {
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
      return second_order_value_count(bds);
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

}  // namespace

CodedValues coded_values(const RecordSections& sections) {
  const Packing packing = packing_of(sections.bds);
  CodedValues coded;
  coded.count = count_of(sections, packing);
  // Spherical harmonics have no grid: the values are the reals of the truncation.
  coded.no_grid = packing == Packing::spectral_simple || packing == Packing::spectral_complex;
  if (coded.no_grid) coded.points = spectral_coefficient_count(sections);
  return coded;
}

}  // namespace dovix
