#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "decode/grid/stored_rows.h"
#include "decode/numbers/ibm2flt.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"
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

// ecCodes' powers (grib_power): repeated multiplication, or repeated division of 1.
double eccodes_power(double base, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= base;
  for (int i = 0; i > n; --i) r /= base;
  return r;
}

// ecCodes' missing value, which its values hold where the bitmap has a 0 bit.
constexpr double eccodes_missing_value = 9999;

// The coded integers of a second-order record into `range`; false when they do not decode.
// Row by row packing takes the rows of the grid, less the points the bitmap leaves out.
bool second_order_range(Packing packing, const RecordSections& sections, std::int64_t values,
                        IntegerRange& range) {
  const std::int64_t available = sections.record_end - sections.bds;
  const std::span<const unsigned char> bds(
      sections.bds,
      static_cast<std::size_t>(std::clamp<std::int64_t>(sections.bds_length, 0, available)));
  std::vector<std::int64_t> row_lengths;
  if (packing == Packing::second_order_row_by_row) {
    const StoredRows rows = stored_rows(sections);
    if (!rows.known) return false;
    const unsigned char* bitmap = nullptr;
    if (sections.bms) {
      std::int64_t points = 0;
      for (const std::int64_t n : rows.points) points += n;
      const std::int64_t octets =
          std::min<std::int64_t>(sections.bms_length, sections.record_end - sections.bms);
      if ((octets - 6) * 8 < points) return false;
      bitmap = bms_bits(sections.bms);
    }
    row_lengths = coded_per_row(rows, bitmap);
  }
  return second_order_integers(bds, row_lengths, values, range).ok;
}

// ecCodes' bitsPerValue of second-order packing (second_order_bits_per_value): the width of
// ceil(|max - min| * 2^-E * 10^D) over its values as doubles, ((X * 2^E) + R) * 10^-D.
// General extended packing takes its coded values; the WMO variants take the grid's, where
// each point the bitmap leaves out holds the missing value. Other packings, and records
// whose integers do not decode, give octet 11 (for second order the width of the
// first-order values).
int bits_per_value(Packing packing, const RecordSections& sections, const PointCounts& counts) {
  const int octet = bds_bits_per_value(sections.bds);
  const bool wmo = packing == Packing::second_order_row_by_row ||
                   packing == Packing::second_order_constant_width ||
                   packing == Packing::second_order_general;
  if (packing != Packing::second_order_general_extended && !wmo) return octet;
  IntegerRange range;
  if (!second_order_range(packing, sections, counts.values, range)) return octet;
  const int d = pds_decimal_scale(sections.pds);
  const int e = bds_binary_scale(sections.bds);
  const double reference = ibm2flt(bds_reference_octets(sections.bds));
  const double scale = eccodes_power(2.0, e);
  const double decimal = eccodes_power(10.0, -d);
  const auto value = [&](std::int64_t x) {
    return (static_cast<double>(x) * scale + reference) * decimal;
  };
  std::optional<double> low, high;
  if (range.low <= range.high) {
    low = value(range.low);
    high = value(range.high);
  }
  if (wmo && sections.bms && counts.missing > 0) {
    low = std::min(low.value_or(eccodes_missing_value), eccodes_missing_value);
    high = std::max(high.value_or(eccodes_missing_value), eccodes_missing_value);
  }
  if (!low) return octet;
  const double spread =
      std::ceil(std::fabs(*high - *low) * eccodes_power(2.0, -e) * eccodes_power(10.0, d));
  if (!(spread < 0x1p64)) return octet;  // past any width (or scales out of range)
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(spread)));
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
  keys.add_integer("bitsPerValue", bits_per_value(packing, sections, counts));
  keys.add_integer("decimalScaleFactor", pds_decimal_scale(sections.pds));
  keys.add_integer("binaryScaleFactor", bds_binary_scale(bds));
  keys.add_real("referenceValue", ibm2flt(bds_reference_octets(bds)));
  keys.add_integer("bitmapPresent", (sections.pds[7] & 0x40) ? 1 : 0);
  keys.add_integer("numberOfValues", counts.values);
  if (!counts.harmonics) keys.add_integer("numberOfMissing", counts.missing);
  keys.add_integer("numberOfCodedValues", coded_values(sections, counts.values));
}

}  // namespace dovix
