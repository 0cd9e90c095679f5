#include "decode/packing/packing.h"

#include <iterator>

#include "grib/fields/bds_fields.h"

namespace dovix {

namespace {

// One row of the classification: the row matches when BDS octet 4 & octet4_mask equals
// octet4 and octet 14 & octet14_mask equals octet14. The rows are tried in order and the
// first that matches wins. Second-order rows read octet 14 whatever 0x10 of octet 4 says
// (ECMWF writes 0x40 and 0x44); "original values were integers" (0x20) counts only beside
// 0x10 alone, where it means IEEE values.
struct PackingRow {
  unsigned octet4_mask, octet4;
  unsigned octet14_mask, octet14;
  Packing packing;
  const char* name;
};

constexpr PackingRow packing_table[] = {
    {0x90, 0x90, 0x00, 0x00, Packing::refused_spectral_extended,
     "spherical harmonics with extended flags"},
    {0xC0, 0x80, 0x00, 0x00, Packing::spectral_simple, "spherical harmonics, simple packing"},
    {0xC0, 0xC0, 0x00, 0x00, Packing::spectral_complex, "spherical harmonics, complex packing"},
    {0xC0, 0x40, 0x40, 0x40, Packing::refused_matrix, "matrix of values"},
    {0xC0, 0x40, 0x38, 0x18, Packing::second_order_general_extended,
     "second-order packing, general extended"},
    {0xC0, 0x40, 0x08, 0x08, Packing::refused_second_order_flags,
     "second-order packing of unknown flags"},
    {0xC0, 0x40, 0x30, 0x10, Packing::second_order_row_by_row, "second-order packing, row by row"},
    {0xC0, 0x40, 0x30, 0x20, Packing::second_order_constant_width,
     "second-order packing, constant width"},
    {0xC0, 0x40, 0x30, 0x30, Packing::second_order_general, "second-order packing, general"},
    {0xC0, 0x40, 0x00, 0x00, Packing::refused_second_order_flags,
     "second-order packing of unknown flags"},
    {0xF0, 0x30, 0x00, 0x00, Packing::ieee, "IEEE values"},
    {0xF0, 0x10, 0x40, 0x40, Packing::refused_matrix, "matrix of values"},
    {0xF0, 0x10, 0x00, 0x00, Packing::extended_simple, "simple packing, extended header"},
    {0x00, 0x00, 0x00, 0x00, Packing::simple, "simple packing"},
};

}  // namespace

Packing packing_of(const unsigned char* bds) {
  const unsigned flags = bds_flags(bds);
  const auto extended = static_cast<unsigned>(bds_extended_flags(bds));
  for (const PackingRow& row : packing_table) {
    if ((flags & row.octet4_mask) == row.octet4 && (extended & row.octet14_mask) == row.octet14) {
      return row.packing;
    }
  }
  return Packing::simple;  // the last row matches every BDS
}

const char* packing_name(Packing packing) {
  for (const PackingRow& row : packing_table) {
    if (row.packing == packing) return row.name;
  }
  return "unknown packing";
}

bool packing_is_decoded(Packing packing) {
  return packing != Packing::refused_spectral_extended && packing != Packing::refused_matrix &&
         packing != Packing::refused_second_order_flags;
}

}  // namespace dovix
