#pragma once

namespace dovix {

// How a BDS holds its values, from the flags of BDS octet 4 and, for the second-order
// and extended-header rows, the extended flags of BDS octet 14. A new packing is a row
// here, a row of the classification table (packing.cpp), a row in the switch of the
// value count (coded_values.cpp) and of the decoding (unpack.cpp), and its own decoder.
enum class Packing {
  simple,                         // simple grid-point packing
  spectral_simple,                // spherical harmonics, simple
  spectral_complex,               // spherical harmonics, complex (unpacked sub-truncation)
  second_order_general_extended,  // ECMWF's general extended second-order packing
  second_order_row_by_row,        // WMO second order, one group per row
  second_order_constant_width,    // WMO second order, one width for every value
  second_order_general,           // WMO second order, one width per group
  ieee,                           // IEEE 754 single or double values
  extended_simple,                // simple packing behind the extended header
  refused_spectral_extended,      // spherical harmonics with extended flags
  refused_matrix,                 // a matrix of values at each point
  refused_second_order_flags,     // second-order flags that name no known variant
};

// `bds` points at BDS octet 1; octets 4 and 14 are read (the record buffer's zeroed slack
// makes octet 14 readable in any record).
Packing packing_of(const unsigned char* bds);

// A short name for messages, e.g. "matrix of values".
const char* packing_name(Packing packing);

// Packings whose values are decoded (the refused ones are not).
bool packing_is_decoded(Packing packing);

}  // namespace dovix
