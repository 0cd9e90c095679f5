#include "decode/packing/packing.h"

#include "grib/fields/bds_fields.h"

namespace dovix {

Packing packing_of(const unsigned char* bds) {
  const unsigned flags = bds_flags(bds);
  const unsigned extended = static_cast<unsigned>(bds_extended_flags(bds));
  const bool harmonics = flags & 0x80u;
  const bool second = flags & 0x40u;
  const bool ieee_bit = flags & 0x20u;
  const bool extended_bit = flags & 0x10u;
  if (harmonics) {
    if (extended_bit) return Packing::refused_spectral_extended;
    return second ? Packing::spectral_complex : Packing::spectral_simple;
  }
  if (second) {
    // Octet 14 holds the extended flags of second-order packing even when 0x10 of octet 4
    // is clear (ECMWF writes 0x40 and 0x44).
    if (extended & 0x40u) return Packing::refused_matrix;
    const bool secondary_bitmap = extended & 0x20u;
    const bool widths = extended & 0x10u;
    if (extended & 0x08u) {
      return widths && !secondary_bitmap ? Packing::second_order_general_extended
                                         : Packing::refused_second_order_flags;
    }
    if (widths && !secondary_bitmap) return Packing::second_order_row_by_row;
    if (!widths && secondary_bitmap) return Packing::second_order_constant_width;
    if (widths && secondary_bitmap) return Packing::second_order_general;
    return Packing::refused_second_order_flags;
  }
  if (extended_bit) {
    if (ieee_bit) return Packing::ieee;
    return (extended & 0x40u) ? Packing::refused_matrix : Packing::extended_simple;
  }
  return Packing::simple;
}

const char* packing_name(Packing packing) {
  switch (packing) {
    case Packing::simple:
      return "simple packing";
    case Packing::spectral_simple:
      return "spherical harmonics, simple packing";
    case Packing::spectral_complex:
      return "spherical harmonics, complex packing";
    case Packing::second_order_general_extended:
      return "second-order packing, general extended";
    case Packing::second_order_row_by_row:
      return "second-order packing, row by row";
    case Packing::second_order_constant_width:
      return "second-order packing, constant width";
    case Packing::second_order_general:
      return "second-order packing, general";
    case Packing::ieee:
      return "IEEE values";
    case Packing::extended_simple:
      return "simple packing, extended header";
    case Packing::refused_spectral_extended:
      return "spherical harmonics with extended flags";
    case Packing::refused_matrix:
      return "matrix of values";
    case Packing::refused_second_order_flags:
      return "second-order packing of unknown flags";
  }
  return "unknown packing";
}

bool packing_is_decoded(Packing packing) {
  return packing != Packing::refused_spectral_extended && packing != Packing::refused_matrix &&
         packing != Packing::refused_second_order_flags;
}

bool packing_is_second_order(Packing packing) {
  return packing == Packing::second_order_general_extended ||
         packing == Packing::second_order_row_by_row ||
         packing == Packing::second_order_constant_width ||
         packing == Packing::second_order_general;
}

}  // namespace dovix
