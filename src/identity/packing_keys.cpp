#include <algorithm>
#include <bit>
#include <limits>
#include <span>

#include "decode/numbers/ibm2flt.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/second_order.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/pds_fields.h"
#include "grib/fields/second_order_fields.h"
#include "identity/key_groups.h"

namespace dovix {

namespace {

enum class PackingType {
  simple,
  ieee,
  simple_matrix,
  spectral_simple,
  spectral_complex,
  second_order_extended,  // ECMWF's general extended, any order of spatial differencing
  row_by_row,
  constant_width,
  general_grib1,
  unknown,
};

PackingType packing_type(const unsigned char* bds) {
  const unsigned flags = bds[3];
  const bool sh = flags & 0x80;
  const bool cp = flags & 0x40;
  const bool ipv = flags & 0x20;
  const bool afp = flags & 0x10;
  if (!sh && !cp) {
    if (!afp) return PackingType::simple;
    return ipv ? PackingType::ieee : PackingType::simple_matrix;
  }
  if (sh) {
    if (afp) return PackingType::unknown;
    return cp ? PackingType::spectral_complex : PackingType::spectral_simple;
  }
  const int e = bds_extended_flags(bds) & 0x78;
  if (e == 0x18) return PackingType::second_order_extended;
  if (e == 0x10) return PackingType::row_by_row;
  if (e == 0x20) return PackingType::constant_width;
  if (e == 0x30) return PackingType::general_grib1;
  return PackingType::unknown;
}

const char* packing_type_name(PackingType type, const unsigned char* bds) {
  switch (type) {
    case PackingType::simple:
      return "grid_simple";
    case PackingType::ieee:
      return "grid_ieee";
    case PackingType::simple_matrix:
      return "grid_simple_matrix";
    case PackingType::spectral_simple:
      return "spectral_simple";
    case PackingType::spectral_complex:
      return "spectral_complex";
    case PackingType::second_order_extended:
      switch (bds_extended_flags(bds) & 0x03) {
        case 0:
          return "grid_second_order_no_SPD";
        case 1:
          return "grid_second_order_SPD1";
        case 2:
          return "grid_second_order";
        default:
          return "grid_second_order_SPD3";
      }
    case PackingType::row_by_row:
      return "grid_second_order_row_by_row";
    case PackingType::constant_width:
      return "grid_second_order_constant_width";
    case PackingType::general_grib1:
      return "grid_second_order_general_grib1";
    case PackingType::unknown:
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
int bits_per_value(PackingType type, const RecordSections& sections, std::int64_t values) {
  const int octet = bds_bits_per_value(sections.bds);
  if (type != PackingType::second_order_extended) return octet;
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
  switch (packing_type(bds)) {
    case PackingType::simple:
      return bits == 0 ? number_of_values : packed_count(length - 11, bds);
    case PackingType::simple_matrix:
      return bits == 0 ? number_of_values
                       : packed_count(length - 24 - 4 * bds_matrix_coefficients(bds), bds);
    case PackingType::ieee:
      return (length - 12) / (bds_ieee_precision(bds) == 2 ? 8 : 4);
    case PackingType::spectral_simple:
      return packed_count(length - 15, bds);
    case PackingType::spectral_complex: {
      if (bits == 0) return 0;
      const std::int64_t ms = bds_sub_truncation_m(bds);
      const std::int64_t ns = (ms + 1) * (ms + 2);
      return ((length - 18) * 8 - bds_unused_bits(bds) + ns * (bits - 32)) / bits;
    }
    case PackingType::second_order_extended:
      return coded_values(sections).count;
    case PackingType::row_by_row:
    case PackingType::constant_width:
    case PackingType::general_grib1:
      return second_order_value_count(bds);
    case PackingType::unknown:
      break;
  }
  return 0;
}

void add_packing_keys(const RecordSections& sections, RecordKeys& keys) {
  const unsigned char* bds = sections.bds;
  const PackingType type = packing_type(bds);
  const PointCounts counts = point_counts(sections);
  keys.add_text("packingType", packing_type_name(type, bds));
  keys.add_integer("bitsPerValue", bits_per_value(type, sections, counts.values));
  keys.add_integer("decimalScaleFactor", pds_decimal_scale(sections.pds));
  keys.add_integer("binaryScaleFactor", bds_binary_scale(bds));
  keys.add_real("referenceValue", ibm2flt(bds_reference_octets(bds)));
  keys.add_integer("bitmapPresent", (sections.pds[7] & 0x40) ? 1 : 0);
  keys.add_integer("numberOfValues", counts.values);
  if (!counts.harmonics) keys.add_integer("numberOfMissing", counts.missing);
  keys.add_integer("numberOfCodedValues", coded_values(sections, counts.values));
}

}  // namespace dovix
