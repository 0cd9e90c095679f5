#pragma once

#include <cstdint>

#include "grib/record_read/record_sections.h"

namespace dovix {

// The simple-packing arithmetic that every packing shares: a packed integer X becomes
// float(reference + scale * X), reference = R * 10^-D and scale = 10^-D * 2^E, each
// product and the sum in double, one rounding to single.
struct ValueScaling {
  double reference = 0.0;
  double scale = 1.0;

  double exact(std::int64_t x) const { return reference + scale * static_cast<double>(x); }
  float value(std::int64_t x) const { return static_cast<float>(exact(x)); }
};

// R and E of the BDS, D of the PDS.
ValueScaling value_scaling(const RecordSections& sections);

}  // namespace dovix
