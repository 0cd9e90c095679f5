#pragma once

#include "grib/fields/bds_fields.h"

namespace dovix {

// Simple packing behind the extended header (BDS octet 4 with 0x10 alone): the packed
// data begin after the NC1 + NC2 IBM coefficients of the matrix header, at BDS octet
// 25 + 4 (NC1 + NC2). `bds` points at BDS octet 1.
inline int extended_data_start(const unsigned char* bds) {
  return 25 + 4 * bds_matrix_coefficients(bds);
}

}  // namespace dovix
