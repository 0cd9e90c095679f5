/*
 * Reads the header fields out of the BDS, then places the four blocks one after another, each
 * starting where the one before it ended, rounded up to an octet. A failed check returns the
 * header as filled so far, so callers test header_fits and widths_fit before they trust the block
 * positions.
 */
#include "decode/packing/general_extended_header.h"

#include <utility>

#include "decode/packing/second_order_groups.h"
#include "grib/fields/second_order_fields.h"

namespace dovix {

const char* general_extended_missing_block(int blocks_in_bds) {
  switch (blocks_in_bds) {
    case 0:
      return "spatial differencing past the BDS";
    case 1:
      return "group widths past the BDS";
    case 2:
      return "group lengths past the BDS";
    default:
      return "first-order values past the BDS";
  }
}

GeneralExtendedHeader general_extended_header(const BitSpan& bits) {
  const unsigned char* bds = bits.octets();
  GeneralExtendedHeader h;
  h.order = second_order_spd_order(bds);
  // The octet that holds ws is there only when q > 0; the blocks then start at bit 208 instead of
  // 200.
  const std::int64_t header = h.order > 0 ? 26 : 25;
  h.header_fits = bits.bits() >= header * 8;
  if (!h.header_fits) return h;
  h.groups = second_order_group_count(bds);
  h.first_order_width = second_order_first_order_width(bds);
  h.width_width = general_extended_width_width(bds);
  h.length_width = general_extended_length_width(bds);
  h.spd_width = h.order > 0 ? general_extended_spd_width(bds) : 0;
  const auto fits = [](int width) {
    return static_cast<std::uint64_t>(width) <= widest_second_order_field;
  };
  h.widths_fit = fits(h.width_width) && fits(h.length_width) && fits(h.spd_width);
  if (!h.widths_fit) return h;

  // Counts below 2^25 and widths up to 64 keep every product far from overflow.
  std::int64_t position = header * 8;
  // For q = 0 the width is 0, so this first block takes no bits.
  const std::pair<std::int64_t, int> blocks[] = {{h.order + 1, h.spd_width},
                                                 {h.groups, h.width_width},
                                                 {h.groups, h.length_width},
                                                 {h.groups, h.first_order_width}};
  std::int64_t* starts[] = {&h.spd, &h.widths, &h.lengths, &h.firsts};
  for (int b = 0; b < 4; ++b) {
    const auto [count, width] = blocks[b];
    *starts[b] = position;
    // The start is stored before this test: the first block that does not fit still has its
    // position, the later ones stay 0.
    if (!bits.holds(position, count * width)) return h;
    position = align_to_octet(position + count * width);
    h.blocks_in_bds = b + 1;
  }
  h.data = position;
  return h;
}

}  // namespace dovix
