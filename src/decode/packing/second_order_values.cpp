/*
 * Turns the coded integers of a second-order BDS into grid values inside the caller's array. The
 * row layout is checked first, then second_order_integers streams blocks to a local sink that
 * scales them into values[0, present). Only after that are the values spread over the bitmap and
 * the rows turned back, each step working on what the one before left in the array.
 */
#include "decode/packing/second_order_values.h"

#include <span>
#include <string>
#include <vector>

#include "decode/bitmap/bitmap_expand.h"
#include "decode/grid/stored_rows.h"
#include "decode/numbers/scale_integers.h"
#include "decode/numbers/value_scaling.h"
#include "decode/packing/boustrophedonic_order.h"
#include "decode/packing/second_order.h"
#include "grib/fields/bms_fields.h"

namespace dovix {

DecodeOutcome unpack_second_order(const RecordSections& sections, Packing packing, float* values,
                                  std::int64_t nxny, std::int64_t present) {
  const unsigned char* bds = sections.bds;
  const unsigned char* bitmap = sections.bms ? bms_bits(sections.bms) : nullptr;
  const StoredRows rows = stored_rows(sections);
  const bool reversed = packing_boustrophedonic(packing, bds);
  // The reversal at the end takes one row length for the whole grid, which a quasi-regular grid
  // does not have.
  if (reversed && rows.quasi_regular) {
    return DecodeOutcome::refused("boustrophedonic second-order packing on a quasi-regular grid");
  }
  std::vector<std::int64_t> row_lengths;
  if (packing == Packing::second_order_row_by_row || reversed) {
    if (!rows.known) {
      return DecodeOutcome::malformed(std::string(packing_name(packing)) +
                                      " without the rows of a grid");
    }
    std::int64_t points = 0;
    for (const std::int64_t n : rows.points) points += n;
    // The bitmap counts per row and the reversal both go by these rows, so their sum must match
    // the array: 3 rows of 4 need nxny = 12.
    if (points != nxny) {
      return DecodeOutcome::malformed("grid rows of " + std::to_string(points) + " points for " +
                                      std::to_string(nxny) + " values");
    }
    if (packing == Packing::second_order_row_by_row) row_lengths = coded_per_row(rows, bitmap);
  }
  const std::int64_t coded = present;

  // Each block of integers is scaled straight into its place in the value array, while it
  // is in cache. The decoder hands over nothing from a record it finds malformed.
  struct Scale final : IntegerSink {
    ValueScaling s;
    float* out;
    std::int64_t room;
    std::int64_t taken = 0;
    Scale(const ValueScaling& scaling, float* values, std::int64_t count)
        : s(scaling), out(values), room(count) {}
    void take(const std::int64_t* x, std::int64_t n) override {
      // A block that does not fit is counted but not written: with room 10 and 8 taken, a block of
      // 4 makes taken 12, which the check after decoding rejects.
      if (n <= room - taken) scale_integers(x, n, s.reference, s.scale, out + taken);
      taken += n;
    }
  } scale(value_scaling(sections), values, coded);
  const SecondOrderResult result = second_order_integers(
      std::span<const unsigned char>(bds, static_cast<std::size_t>(sections.bds_length)),
      row_lengths, coded, scale);
  if (!result.ok) return DecodeOutcome::malformed(result.problem);
  if (scale.taken != coded) {
    return DecodeOutcome::malformed("second-order packing of " + std::to_string(scale.taken) +
                                    " values for " + std::to_string(coded) + " points");
  }
  if (bitmap) expand_to_bitmap(values, nxny, coded, bitmap);
  // Rows have their full length only once the missing points are back in place, so this follows
  // the bitmap expansion.
  if (reversed) {
    const std::int64_t row_length = rows.points.empty() ? 0 : rows.points.front();
    reverse_odd_rows(values, row_length, static_cast<std::int64_t>(rows.points.size()));
  }
  return {};
}

}  // namespace dovix
