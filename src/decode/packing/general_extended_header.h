#pragma once

// The header of general extended (ECMWF) second-order packing and where its blocks lie:
// the one parser of it, for the value count and for the decoder.

#include <cstdint>

#include "decode/bits/bit_span.h"

namespace dovix {

// Block starts are bit positions from BDS octet 1, each block aligned to an octet at its
// end: the spatial-differencing fields (q leading values and the bias), the group widths,
// the group lengths, the first-order values and the second-order values.
struct GeneralExtendedHeader {
  int order = 0;  // q, BDS octet 14 & 0x03
  std::int64_t groups = 0;
  int first_order_width = 0;  // w1
  int width_width = 0;        // ww
  int length_width = 0;       // wl
  int spd_width = 0;          // ws (0 when q is 0)
  bool header_fits = false;   // octets up to 25, or 26 when q > 0, lie in the BDS
  bool widths_fit = false;    // ww, wl and ws are at most 64 bits (w1 is the decoder's)
  // The blocks that lie in the BDS, in order: 0 to 4 of spd, widths, lengths, firsts.
  int blocks_in_bds = 0;
  std::int64_t spd = 0, widths = 0, lengths = 0, firsts = 0, data = 0;
};

// The block whose absence blocks_in_bds names, for messages.
const char* general_extended_missing_block(int blocks_in_bds);

// Parses the header of the BDS `bits` (which holds at least the common 21 octets). Blocks
// are placed only when the header fits and its widths do.
GeneralExtendedHeader general_extended_header(const BitSpan& bits);

}  // namespace dovix
