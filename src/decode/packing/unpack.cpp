#include "decode/packing/unpack.h"

#include <algorithm>
#include <string>

#include "decode/packing/bds_unpack.h"
#include "decode/bitmap/bitmap.h"
#include "decode/bitmap/bitmap_expand.h"
#include "decode/packing/extended_header.h"
#include "decode/packing/ieee_values.h"
#include "decode/numbers/missing_value.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order_values.h"
#include "decode/packing/spectral.h"
#include "decode/numbers/value_scaling.h"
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

DecodeOutcome unpack_spectral(const RecordSections& sections, Packing packing, float* values,
                              std::int64_t nxny) {
  if (sections.bms) return DecodeOutcome::refused("spherical harmonics with a bitmap");
  const std::int64_t count = spectral_coefficient_count(sections);
  if (count < 0) {
    return DecodeOutcome::refused("spherical harmonics without a triangular truncation");
  }
  if (count != nxny) {
    return DecodeOutcome::malformed("spherical harmonics of " + std::to_string(nxny) +
                                    " values for a truncation of " + std::to_string(count));
  }
  return packing == Packing::spectral_simple ? unpack_spectral_simple(sections, values, count)
                                             : unpack_spectral_complex(sections, values, count);
}

// IEEE values fill the present points in order; points past the values the BDS holds are
// missing, as in simple packing (the grid size has reported the disagreement).
DecodeOutcome unpack_ieee(const RecordSections& sections, float* values, std::int64_t nxny) {
  const std::int64_t held = ieee_value_count(sections.bds, sections.bds_length);
  if (held < 0) return unpack_ieee_values(sections, values, 0);  // the refusal
  const unsigned char* bitmap = bitmap_of(sections);
  const std::int64_t present =
      bitmap ? nxny - missing_points(bitmap, nxny, sections.record_end) : nxny;
  const std::int64_t coded = std::min(held, present);
  DecodeOutcome outcome = unpack_ieee_values(sections, values, coded);
  if (!outcome.ok()) return outcome;
  std::fill(values + coded, values + present, missing_value);
  if (bitmap) expand_to_bitmap(values, nxny, present, bitmap);
  return outcome;
}

DecodeOutcome unpack_extended_simple(const RecordSections& sections, float* values,
                                     std::int64_t nxny) {
  const int start = extended_data_start(sections.bds);
  if (start - 1 > sections.bds_length) {
    return DecodeOutcome::malformed("extended BDS header of " + std::to_string(start - 1) +
                                    " octets in a BDS of " + std::to_string(sections.bds_length));
  }
  const ValueScaling s = value_scaling(sections);
  BDS_unpack(values, sections.bds + start - 1, bitmap_of(sections),
             bds_bits_per_value(sections.bds), nxny, s.reference, s.scale, sections.record_end);
  return {};
}

DecodeOutcome unpack_other_packing(const RecordSections& sections, Packing packing, float* values,
                                   std::int64_t nxny) {
  if (!packing_is_decoded(packing)) return DecodeOutcome::refused(packing_name(packing));
  if (sections.bms && bms_predefined_bitmap(sections.bms) != 0) {
    return DecodeOutcome::refused(std::string("predefined bitmap with ") + packing_name(packing));
  }
  // Past simple packing the bitmap is taken whole: it must cover the grid.
  if (sections.bms && bitmap_bits(sections) < nxny) {
    return DecodeOutcome::malformed("bitmap of " + std::to_string(bitmap_bits(sections)) +
                                    " bits for " + std::to_string(nxny) + " points");
  }
  switch (packing) {
    case Packing::spectral_simple:
    case Packing::spectral_complex:
      return unpack_spectral(sections, packing, values, nxny);
    case Packing::ieee:
      return unpack_ieee(sections, values, nxny);
    case Packing::extended_simple:
      return unpack_extended_simple(sections, values, nxny);
    default:
      return unpack_second_order(sections, packing, values, nxny);
  }
}

}  // namespace

DecodeOutcome unpack_values(const RecordSections& sections, std::int64_t nxny,
                            std::vector<float>& values) {
  // An empty array is no allocation failure.
  values.resize(nxny > 0 ? static_cast<std::size_t>(nxny) : 0);
  const unsigned char* bds = sections.bds;
  const Packing packing = packing_of(bds);
  if (packing != Packing::simple) {
    if (nxny <= 0 && packing_is_decoded(packing)) return {};
    return unpack_other_packing(sections, packing, values.data(), nxny);
  }
  const ValueScaling s = value_scaling(sections);
  BDS_unpack(values.data(), bds_packed_data(bds), bitmap_of(sections), bds_bits_per_value(bds),
             nxny, s.reference, s.scale, sections.record_end);
  return {};
}

}  // namespace dovix
