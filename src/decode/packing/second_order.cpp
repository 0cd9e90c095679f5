/*
 * Turns a second-order BDS into coded integers and passes them to an IntegerSink. decode_variant
 * picks the variant from the flags; the variant's function locates its blocks and builds a lambda
 * that gives the first-order value, width and length of group g on demand. The lambdas test no
 * bounds themselves, so the blocks they read are checked before the lambdas are used. check_groups
 * then runs before the first integer is handed over, so a failed record leaves the sink untouched.
 */
#include "decode/packing/second_order.h"

#include <numeric>

#include "decode/bits/bit_span.h"
#include "decode/packing/general_extended_header.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order_groups.h"
#include "decode/packing/spatial_differencing.h"
#include "grib/fields/second_order_fields.h"

namespace dovix {

namespace {

SecondOrderResult failure(std::string problem) {
  return {false, std::move(problem)};
}

// Hands the `count` integers of groups that pass check_groups to the sink, or gives the
// problem found.
template <class GroupAt>
SecondOrderResult write_checked(const BitSpan& bits, std::int64_t position, std::int64_t groups,
                                const GroupAt& group, std::int64_t count, IntegerSink& sink) {
  // The same callable goes to the check and to the writing, so it must give the same group for an
  // index each time; otherwise the check says nothing about what is written.
  std::string problem = check_groups(bits, position, groups, group, count);
  if (!problem.empty()) return failure(std::move(problem));
  IntegerBlocks blocks(sink);
  blocks.write_groups<0>(bits, position, groups, group);
  blocks.finish();
  return {true, {}};
}

// The unsigned cast makes a negative width count as too wide.
bool too_wide(int width) {
  return static_cast<std::uint64_t>(width) > widest_second_order_field;
}

// A block of `count` fields of `width` bits from `position`: whether it lies in the span,
// and the position after it, aligned to an octet. Counts below 2^25 and widths up to 64
// keep every product far from overflow.
bool take_block(const BitSpan& bits, std::int64_t& position, std::int64_t count, int width) {
  // position does not move when the block does not fit. Three fields of 5 bits from bit 200 end at
  // 215, and position becomes 216.
  if (!bits.holds(position, count * width)) return false;
  position = align_to_octet(position + count * width);
  return true;
}

std::string count_problem(std::int64_t coded, std::int64_t expected) {
  return "the BDS codes " + std::to_string(coded) + " values, the grid needs " +
         std::to_string(expected);
}

// The lengths of the groups a secondary bitmap of `values` bits at `position` starts (a 1
// bit starts a group); there must be `groups` of them and the first bit must be 1.
std::string secondary_bitmap_lengths(const BitSpan& bits, std::int64_t position,
                                     std::int64_t values, std::int64_t groups,
                                     std::vector<std::int64_t>& lengths) {
  // Tested before the allocation, so a group count from the header cannot ask for more entries
  // than there are values.
  if (groups > values) return "more groups than values";
  lengths.assign(static_cast<std::size_t>(groups), 0);
  // g is the group now open, -1 before the first. The bits 1 0 0 1 0 with groups = 2 give the
  // lengths 3 and 2.
  std::int64_t g = -1;
  for (std::int64_t k = 0; k < values; ++k) {
    if (bits.get(position + k, 1)) {
      // Leaving here keeps g inside lengths for the increment below.
      if (++g == groups) return "the secondary bitmap starts more groups than the header gives";
    } else if (g < 0) {
      return "the secondary bitmap does not start with a group";
    }
    ++lengths[static_cast<std::size_t>(g)];
  }
  // Zero values with zero groups pass: g is still -1, and -1 + 1 is 0.
  if (g + 1 != groups) return "the secondary bitmap starts fewer groups than the header gives";
  return {};
}

SecondOrderResult general_extended(const BitSpan& bits, std::int64_t expected, IntegerSink& sink) {
  const GeneralExtendedHeader h = general_extended_header(bits);
  if (!h.header_fits) return failure("second-order header past the BDS");
  const int q = h.order;
  const std::int64_t groups = h.groups;
  const int w1 = h.first_order_width, ww = h.width_width, wl = h.length_width, ws = h.spd_width;
  // The widths are tested here as well as by the parser: the compiler then knows their
  // range in the loops below.
  if (too_wide(w1) || too_wide(ww) || too_wide(wl) || too_wide(ws) || !h.widths_fit) {
    return failure("a second-order field width over 64 bits");
  }
  // The q leading values count towards the grid's total: 100 points with q = 2 leave 98 for the
  // groups. This test also keeps expected - q from going negative below.
  if (expected < q) return failure(count_problem(q, expected));
  // Each group holds a value at least: more groups would only cost time.
  if (groups > expected - q) return failure("more groups than values");
  if (h.blocks_in_bds < 4) return failure(general_extended_missing_block(h.blocks_in_bds));
  const std::int64_t spd = h.spd, widths = h.widths, lengths = h.lengths, firsts = h.firsts;
  const std::int64_t position = h.data;

  // Fields are read straight from their blocks, with no arrays unpacked ahead: with ww = 5, the
  // width of group 3 starts at bit widths + 15.
  const auto group = [&](std::int64_t g) {
    return SecondOrderGroup{bits.get(firsts + g * w1, w1), bits.get(widths + g * ww, ww),
                            bits.get(lengths + g * wl, wl)};
  };
  std::string problem = check_groups(bits, position, groups, group, expected - q);
  if (!problem.empty()) return failure(std::move(problem));
  // q is two bits of octet 14, so it is at most 3 and three slots are enough.
  std::int64_t x[3] = {};
  IntegerBlocks blocks(sink);
  for (int k = 0; k < q; ++k) {
    x[k] = static_cast<std::int64_t>(bits.get(spd + k * ws, ws));
    // The leading values are handed over as stored, ahead of the groups, and are also kept in x as
    // the starting point for the differencing.
    blocks.push(x[k]);
  }
  // The bias: sign and magnitude in ws bits.
  const std::uint64_t field = bits.get(spd + q * ws, ws);
  // With ws = 8 the shift is 57 and the mask keeps the low 7 bits: the field 0x85 has magnitude 5
  // and its top bit set, so the bias is -5. The tests on ws avoid shifts by 64 or more and by -1,
  // which are undefined; a single bit is a sign with magnitude 0.
  const std::uint64_t magnitude = ws > 1 ? field & ((~std::uint64_t{0}) >> (65 - ws)) : 0;
  const bool negative = ws > 0 && (field >> (ws - 1)) != 0;
  // The negation is done on the unsigned magnitude, which stays below 2^63 even when ws is 64, so
  // the signed result always fits.
  const SpatialDifferencing differencing(
      q, x,
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude));
  // The order is a template argument, so it has to be chosen by a switch; default can only be q =
  // 3.
  switch (q) {
    case 0:
      blocks.write_groups<0>(bits, position, groups, group);
      break;
    case 1:
      blocks.write_groups<1>(bits, position, groups, group, differencing);
      break;
    case 2:
      blocks.write_groups<2>(bits, position, groups, group, differencing);
      break;
    default:
      blocks.write_groups<3>(bits, position, groups, group, differencing);
      break;
  }
  blocks.finish();
  return {true, {}};
}

// The record stores no group lengths here: group g is grid row g, so its length comes from the
// caller's rows, and only its width and first-order value are read from the BDS.
SecondOrderResult row_by_row(const BitSpan& bits, std::span<const std::int64_t> rows,
                             std::int64_t expected, IntegerSink& sink) {
  const unsigned char* bds = bits.octets();
  const std::int64_t groups = second_order_group_count(bds);
  const int w1 = second_order_first_order_width(bds);
  if (too_wide(w1)) return failure("a second-order field width over 64 bits");
  // The widths are one octet per group right after the common header. They must be known to lie in
  // the BDS before the lambda below reads them.
  if (!bits.holds(second_order_common_header * 8, groups * 8)) {
    return failure("group widths past the BDS");
  }
  if (groups != static_cast<std::int64_t>(rows.size())) {
    return failure("the BDS has " + std::to_string(groups) + " rows, the grid " +
                   std::to_string(rows.size()));
  }
  // A negative length could cancel out in the sum, as in 5, -2, 7 for 10 points, and would turn
  // into a huge unsigned length in the lambda.
  for (const std::int64_t r : rows) {
    if (r < 0) return failure("a row of negative length");
  }
  const std::int64_t coded = std::accumulate(rows.begin(), rows.end(), std::int64_t{0});
  if (coded != expected) return failure(count_problem(coded, expected));

  const std::int64_t firsts = (second_order_common_header + groups) * 8;
  // firsts keeps the start of the block, because take_block moves position on to the second-order
  // values.
  std::int64_t position = firsts;
  if (!take_block(bits, position, groups, w1)) return failure("first-order values past the BDS");
  const auto group = [&](std::int64_t g) {
    return SecondOrderGroup{bits.get(firsts + g * w1, w1),
                            static_cast<std::uint64_t>(wmo_group_width(bds, g)),
                            static_cast<std::uint64_t>(rows[static_cast<std::size_t>(g)])};
  };
  return write_checked(bits, position, groups, group, expected, sink);
}

// Constant width (one width in octet 22) and general WMO packing (a width octet per group
// from octet 22): both have a secondary bitmap of P2 bits and P2 values.
SecondOrderResult secondary_bitmap_variant(const BitSpan& bits, bool constant,
                                           std::int64_t expected, IntegerSink& sink) {
  const unsigned char* bds = bits.octets();
  const std::int64_t groups = second_order_group_count(bds);
  const std::int64_t values = second_order_value_count(bds);
  const int w1 = second_order_first_order_width(bds);
  const std::int64_t width_octets = constant ? 1 : groups;
  if (too_wide(w1)) return failure("a second-order field width over 64 bits");
  if (!bits.holds(second_order_common_header * 8, width_octets * 8)) {
    return failure(constant ? "second-order header past the BDS" : "group widths past the BDS");
  }
  // Read only now that its octet is known to lie in the BDS. The general variant leaves this 0 and
  // takes a width per group in the lambda.
  const int width = constant ? constant_width_value_width(bds) : 0;
  if (too_wide(width)) return failure("a second-order field width over 64 bits");
  // Comparing with the grid before the bitmap is walked bounds both that loop and the lengths
  // array by the expected count.
  if (values != expected) return failure(count_problem(values, expected));

  std::int64_t position = (second_order_common_header + width_octets) * 8;
  // Saved because the next call moves position past the bitmap, which is read only after the
  // first-order block has been checked too.
  const std::int64_t bitmap = position;
  if (!take_block(bits, position, values, 1)) return failure("secondary bitmap past the BDS");
  const std::int64_t firsts = position;
  if (!take_block(bits, position, groups, w1)) return failure("first-order values past the BDS");
  std::vector<std::int64_t> lengths;
  // Each bit adds one to some length, so on success the lengths sum to values, which equals
  // expected by now.
  std::string problem = secondary_bitmap_lengths(bits, bitmap, values, groups, lengths);
  if (!problem.empty()) return failure(std::move(problem));

  const auto group = [&](std::int64_t g) {
    return SecondOrderGroup{bits.get(firsts + g * w1, w1),
                            static_cast<std::uint64_t>(constant ? width : wmo_group_width(bds, g)),
                            static_cast<std::uint64_t>(lengths[static_cast<std::size_t>(g)])};
  };
  return write_checked(bits, position, groups, group, expected, sink);
}

SecondOrderResult decode_variant(std::span<const unsigned char> bds,
                                 std::span<const std::int64_t> row_lengths,
                                 std::int64_t expected_count, IntegerSink& sink) {
  // Octet 14 names the variant: a BDS without it names none.
  const Packing packing =
      bds.size() < 14 ? Packing::refused_second_order_flags : packing_of(bds.data());
  const bool extended = packing == Packing::second_order_general_extended;
  const bool rows = packing == Packing::second_order_row_by_row;
  const bool constant = packing == Packing::second_order_constant_width;
  // The variant is settled before the header length is tested, so a BDS under 14 octets is
  // reported as an undecoded variant, not as a short header.
  if (!extended && !rows && !constant && packing != Packing::second_order_general) {
    return failure("a second-order variant not decoded");
  }
  // The row-by-row and secondary-bitmap functions read common header fields before any bounds test
  // of their own, so this must come before the dispatch.
  if (static_cast<std::int64_t>(bds.size()) < second_order_common_header) {
    return failure("second-order header past the BDS");
  }
  if (expected_count < 0) return failure(count_problem(0, expected_count));
  const BitSpan bits(bds);
  if (extended) return general_extended(bits, expected_count, sink);
  if (rows) return row_by_row(bits, row_lengths, expected_count, sink);
  return secondary_bitmap_variant(bits, constant, expected_count, sink);
}

}  // namespace

SecondOrderResult second_order_integers(std::span<const unsigned char> bds,
                                        std::span<const std::int64_t> row_lengths,
                                        std::int64_t expected_count, IntegerSink& sink) {
  return decode_variant(bds, row_lengths, expected_count, sink);
}

// Gathers the blocks in a vector for callers that want the whole field at once, using the same
// decoding as the sink overload.
SecondOrderResult second_order_integers(std::span<const unsigned char> bds,
                                        std::span<const std::int64_t> row_lengths,
                                        std::int64_t expected_count,
                                        std::vector<std::int64_t>& integers) {
  struct Collect final : IntegerSink {
    std::vector<std::int64_t>& out;
    explicit Collect(std::vector<std::int64_t>& o) : out(o) {}
    void take(const std::int64_t* x, std::int64_t n) override { out.insert(out.end(), x, x + n); }
  } collect(integers);
  // take appends, so what the caller left in the vector must go first. After a failure it is empty
  // too: the caller gets the whole field or nothing.
  integers.clear();
  SecondOrderResult result = decode_variant(bds, row_lengths, expected_count, collect);
  if (!result.ok) integers.clear();
  return result;
}

}  // namespace dovix
