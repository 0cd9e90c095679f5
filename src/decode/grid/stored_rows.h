#pragma once

#include <cstdint>
#include <vector>

#include "grib/record_read/record_sections.h"

namespace dovix {

// The rows of a record's grid as the values are stored: a regular grid has ny rows of nx
// points (nx rows of ny points when GDS octet 28 has 0x20); a quasi-regular grid (nx or
// ny 65535) has the rows of its PL list.
struct StoredRows {
  bool known = false;  // false without a GDS, or with a PL list that does not fit
  bool quasi_regular = false;
  std::vector<std::int64_t> points;  // points of each row
};

StoredRows stored_rows(const RecordSections& sections);

// The coded values of each row: its points, or under a bitmap the 1 bits among them.
// The bitmap (BMS octet 7) holds at least the rows' points in bits.
std::vector<std::int64_t> coded_per_row(const StoredRows& rows, const unsigned char* bitmap);

}  // namespace dovix
