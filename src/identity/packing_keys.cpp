#include <algorithm>
#include <bit>
#include <limits>
#include <span>

#include "decode/numbers/ibm2flt.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/pds_fields.h"
#include "grib/fields/second_order_fields.h"
#include "identity/key_groups.h"

namespace dovix {

namespace {

// ecCodes reads octet 4's 0x10 without 0x20 as a matrix whatever octet 14 says, so the
// extended header with simple packing is a matrix too; octet 14's 0x40 under second order
// is no packing it knows.
bool is_simple_matrix(Packing packing, const unsigned char* bds) {
  return packing == Packing::extended_simple ||
         (packing == Packing::refused_matrix && !bds_complex_packing(bds));
}

const char* packing_type_name(Packing packing, const unsigned char* bds) {
  // General extended second order by its order of spatial differencing (octet 14's low
  // bits); order 2 is ecCodes' plain second order.
  constexpr const char* general_extended[] = {"grid_second_order_no_SPD", "grid_second_order_SPD1",
                                              "grid_second_order", "grid_second_order_SPD3"};
  switch (packing) {
    case Packing::simple:
      return "grid_simple";
    case Packing::ieee:
      return "grid_ieee";
    case Packing::extended_simple:
    case Packing::refused_matrix:
      return is_simple_matrix(packing, bds) ? "grid_simple_matrix" : "unknown";
    case Packing::spectral_simple:
      return "spectral_simple";
    case Packing::spectral_complex:
      return "spectral_complex";
    case Packing::second_order_general_extended:
      return general_extended[second_order_spd_order(bds)];
    case Packing::second_order_row_by_row:
      return "grid_second_order_row_by_row";
    case Packing::second_order_constant_width:
      return "grid_second_order_constant_width";
    case Packing::second_order_general:
      return "grid_second_order_general_grib1";
    case Packing::refused_spectral_extended:
    case Packing::refused_second_order_flags:
      return "unknown";
  }
  return "unknown";
}

// The smallest and largest coded integer of a second-order record.
class IntegerRange final : public IntegerSink {
 public:
  void take(const std::int64_t* integers, std::int64_t count) override {
    for (std::int64_t i = 0; i < count; ++i) {
      low = std::min(low, integers[i]);
      high = std::max(high, integers[i]);
    }
  }
  std::int64_t low = std::numeric_limits<std::int64_t>::max();
  std::int64_t high = std::numeric_limits<std::int64_t>::min();
};

// ecCodes reports for general extended second order the width a simple packing of the
// same integers would need; octet 11 is the width of the first-order values there.
int bits_per_value(Packing packing, const RecordSections& sections, std::int64_t values) {
  const int octet = bds_bits_per_value(sections.bds);
  if (packing != Packing::second_order_general_extended) return octet;
  const std::int64_t available = sections.record_end - sections.bds;
  const std::span<const unsigned char> bds(
      sections.bds,
      static_cast<std::size_t>(std::clamp<std::int64_t>(sections.bds_length, 0, available)));
  IntegerRange range;
  if (!second_order_integers(bds, {}, values, range).ok || range.high < range.low) return octet;
  const auto spread = static_cast<std::uint64_t>(range.high - range.low);
  return static_cast<int>(std::bit_width(spread));
}

std::int64_t packed_count(std::int64_t data_octets, const unsigned char* bds) {
  const int bits = bds_bits_per_value(bds);
  if (bits == 0) return 0;
  return (data_octets * 8 - bds_unused_bits(bds)) / bits;
}

}  // namespace

std::int64_t coded_values(const RecordSections& sections, std::int64_t number_of_values) {
  const unsigned char* bds = sections.bds;
  const std::int64_t length = sections.bds_length;
  const int bits = bds_bits_per_value(bds);
  const Packing packing = packing_of(bds);
  switch (packing) {
    case Packing::simple:
      return bits == 0 ? number_of_values : packed_count(length - 11, bds);
    case Packing::extended_simple:
    case Packing::refused_matrix:
      if (!is_simple_matrix(packing, bds)) return 0;
      return bits == 0 ? number_of_values
                       : packed_count(length - 24 - 4 * bds_matrix_coefficients(bds), bds);
    case Packing::ieee:
      return (length - 12) / (bds_ieee_precision(bds) == 2 ? 8 : 4);
    case Packing::spectral_simple:
      return packed_count(length - 15, bds);
    case Packing::spectral_complex: {
      if (bits == 0) return 0;
      const std::int64_t ms = bds_sub_truncation_m(bds);
      const std::int64_t ns = (ms + 1) * (ms + 2);
      return ((length - 18) * 8 - bds_unused_bits(bds) + ns * (bits - 32)) / bits;
    }
    case Packing::second_order_general_extended:
      return coded_values(sections).count;
    case Packing::second_order_row_by_row:
    case Packing::second_order_constant_width:
    case Packing::second_order_general:
      return second_order_value_count(bds);
    case Packing::refused_spectral_extended:
    case Packing::refused_second_order_flags:
      return 0;
  }
  return 0;
}

void add_packing_keys(const RecordSections& sections, const PointCounts& counts, RecordKeys& keys) {
  const unsigned char* bds = sections.bds;
  const Packing packing = packing_of(bds);
  keys.add_text("packingType", packing_type_name(packing, bds));
  keys.add_integer("bitsPerValue", bits_per_value(packing, sections, counts.values));
  keys.add_integer("decimalScaleFactor", pds_decimal_scale(sections.pds));
  keys.add_integer("binaryScaleFactor", bds_binary_scale(bds));
  keys.add_real("referenceValue", ibm2flt(bds_reference_octets(bds)));
  keys.add_integer("bitmapPresent", (sections.pds[7] & 0x40) ? 1 : 0);
  keys.add_integer("numberOfValues", counts.values);
  if (!counts.harmonics) keys.add_integer("numberOfMissing", counts.missing);
  keys.add_integer("numberOfCodedValues", coded_values(sections, counts.values));
}

}  // namespace dovix
