#include "decode/packing/unpack.h"

#include <algorithm>
#include <optional>
#include <string>

#include "decode/bitmap/bitmap_expand.h"
#include "decode/numbers/missing_value.h"
#include "decode/numbers/value_scaling.h"
#include "decode/packing/bds_unpack.h"
#include "decode/packing/extended_header.h"
#include "decode/packing/ieee_values.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order_values.h"
#include "decode/packing/spectral.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"

namespace dovix {

namespace {

const unsigned char* bitmap_of(const RecordSections& sections) {
  return sections.bms ? bms_bits(sections.bms) : nullptr;
}

// The bits the BMS holds after its 6 header octets and before its unused bits.
std::int64_t bitmap_bits(const RecordSections& sections) {
  return (sections.bms_length - 6) * 8 - bms_unused_bits(sections.bms);
}

// Where the decoders look: the record, its grid points and those that hold a value.
struct Target {
  const RecordSections& sections;
  float* values;
  std::int64_t nxny;
  std::int64_t present;
};

DecodeOutcome unpack_simple(const Target& t) {
  const ValueScaling s = value_scaling(t.sections);
  const unsigned char* bds = t.sections.bds;
  BDS_unpack(t.values, bds_packed_data(bds), bitmap_of(t.sections), bds_bits_per_value(bds), t.nxny,
             s.reference, s.scale, t.sections.record_end);
  return {};
}

DecodeOutcome unpack_spectral(const Target& t, Packing packing) {
  const RecordSections& sections = t.sections;
  if (sections.bms) return DecodeOutcome::refused("spherical harmonics with a bitmap");
  const std::int64_t count = spectral_coefficient_count(sections);
  if (count < 0) {
    return DecodeOutcome::refused("spherical harmonics without a triangular truncation");
  }
  if (count != t.nxny) {
    return DecodeOutcome::malformed("spherical harmonics of " + std::to_string(t.nxny) +
                                    " values for a truncation of " + std::to_string(count));
  }
  return packing == Packing::spectral_simple ? unpack_spectral_simple(sections, t.values, count)
                                             : unpack_spectral_complex(sections, t.values, count);
}

// IEEE values fill the present points in order; points past the values the BDS holds are
// missing, as in simple packing (the grid size has reported the disagreement).
DecodeOutcome unpack_ieee(const Target& t) {
  const RecordSections& sections = t.sections;
  const std::int64_t held = ieee_value_count(sections.bds, sections.bds_length);
  if (held < 0) return unpack_ieee_values(sections, t.values, 0);  // the refusal
  const unsigned char* bitmap = bitmap_of(sections);
  const std::int64_t coded = std::min(held, t.present);
  DecodeOutcome outcome = unpack_ieee_values(sections, t.values, coded);
  if (!outcome.ok()) return outcome;
  std::fill(t.values + coded, t.values + t.present, missing_value);
  if (bitmap) expand_to_bitmap(t.values, t.nxny, t.present, bitmap);
  return outcome;
}

DecodeOutcome unpack_extended_simple(const Target& t) {
  const RecordSections& sections = t.sections;
  const int start = extended_data_start(sections.bds);
  if (start - 1 > sections.bds_length) {
    return DecodeOutcome::malformed("extended BDS header of " + std::to_string(start - 1) +
                                    " octets in a BDS of " + std::to_string(sections.bds_length));
  }
  const ValueScaling s = value_scaling(sections);
  BDS_unpack(t.values, sections.bds + start - 1, bitmap_of(sections),
             bds_bits_per_value(sections.bds), t.nxny, s.reference, s.scale, sections.record_end);
  return {};
}

// What stops a packing past simple packing before it decodes: no points to fill (an
// empty outcome), a predefined bitmap, or a bitmap that does not cover the grid (past
// simple packing the bitmap is taken whole).
std::optional<DecodeOutcome> stop_before_decoding(const Target& t, Packing packing) {
  if (t.nxny <= 0) return DecodeOutcome{};
  const RecordSections& sections = t.sections;
  if (sections.bms && bms_predefined_bitmap(sections.bms) != 0) {
    return DecodeOutcome::refused(std::string("predefined bitmap with ") + packing_name(packing));
  }
  if (sections.bms && bitmap_bits(sections) < t.nxny) {
    return DecodeOutcome::malformed("bitmap of " + std::to_string(bitmap_bits(sections)) +
                                    " bits for " + std::to_string(t.nxny) + " points");
  }
  return std::nullopt;
}

DecodeOutcome decode(const Target& t, Packing packing) {
  switch (packing) {
    case Packing::simple:
      return unpack_simple(t);
    case Packing::spectral_simple:
    case Packing::spectral_complex:
      return unpack_spectral(t, packing);
    case Packing::second_order_general_extended:
    case Packing::second_order_row_by_row:
    case Packing::second_order_constant_width:
    case Packing::second_order_general:
      return unpack_second_order(t.sections, packing, t.values, t.nxny, t.present);
    case Packing::ieee:
      return unpack_ieee(t);
    case Packing::extended_simple:
      return unpack_extended_simple(t);
    case Packing::refused_spectral_extended:
    case Packing::refused_matrix:
    case Packing::refused_second_order_flags:
      return DecodeOutcome::refused(packing_name(packing));
  }
  return DecodeOutcome::refused(packing_name(packing));
}

}  // namespace

DecodeOutcome unpack_values(const RecordSections& sections, std::int64_t nxny, std::int64_t present,
                            std::vector<float>& values) {
  // An empty array is no allocation failure.
  values.resize(nxny > 0 ? static_cast<std::size_t>(nxny) : 0);
  const Packing packing = packing_of(sections.bds);
  const Target target{sections, values.data(), nxny, present};
  // A packing scaled by R and E, whose R and E say the field is missing (IEEE values
  // take neither).
  if (packing_is_decoded(packing) && packing != Packing::ieee && bds_field_missing(sections.bds)) {
    std::fill(values.begin(), values.end(), missing_value);
    return {};
  }
  if (packing != Packing::simple && packing_is_decoded(packing)) {
    if (std::optional<DecodeOutcome> stop = stop_before_decoding(target, packing)) return *stop;
  }
  return decode(target, packing);
}

}  // namespace dovix
