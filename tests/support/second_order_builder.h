#pragma once

// Builds second-order packed BDSs (BDS octet 4 = 0x40) for tests, benchmarks and fuzz seeds:
// each variant's header and blocks from its groups, and an encoder that splits integers into
// groups the way a writer does.

#include <cstdint>
#include <vector>

#include "support/grib_builder.h"

namespace dovix::test {

// A group: the first-order value, the width of its second-order values and those values.
struct SoGroup {
  std::uint64_t first = 0;
  int width = 0;
  std::vector<std::uint64_t> values = {};
};

// Fields every variant has. Octet 21 gets G's high part (ECMWF), octet 4's low nibble the
// unused bits of the last octet.
struct SoHeader {
  int binary_scale = 0;
  double reference = 0.0;
  int first_order_width = 16;    // w1
  std::uint8_t octet4 = 0x40;    // flags of octet 4 (its high nibble)
  std::uint8_t extra_flags = 0;  // more flags for octet 14 (boustrophedonic 0x04, ...)
};

// General extended (ECMWF) packing: octet 14 = 0x18 | order | extra_flags.
struct SoExtended {
  int order = 0;
  std::vector<std::uint64_t> leading = {};  // the `order` first integers
  std::int64_t bias = 0;
  int spd_width = 16;    // ws
  int width_width = 8;   // ww
  int length_width = 8;  // wl
};

Octets general_extended_bds(const std::vector<SoGroup>& groups, const SoHeader& header,
                            const SoExtended& extended);
// WMO row by row (0x10): one group per row, a width octet per group.
Octets row_by_row_bds(const std::vector<SoGroup>& groups, const SoHeader& header);
// WMO constant width (0x20): every group's width must be `width`.
Octets constant_width_bds(const std::vector<SoGroup>& groups, int width, const SoHeader& header);
// WMO general (0x30): a width octet per group and the secondary bitmap.
Octets general_wmo_bds(const std::vector<SoGroup>& groups, const SoHeader& header);

// Integers split into groups as a writer would: spatial differencing of `order` (its
// leading values and bias into `extended`), then groups whose lengths cycle through
// `lengths`, each with F = its minimum and the narrowest width that holds the rest.
std::vector<SoGroup> encode_groups(const std::vector<std::int64_t>& integers, int order,
                                   const std::vector<int>& lengths, SoExtended& extended);

// The width in bits of the largest of `values` (0 when all are 0).
int bits_needed(std::uint64_t value);

}  // namespace dovix::test
