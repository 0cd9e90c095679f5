/*
 * Derives both factors from one rounded power of ten, so reference and scale share its rounding.
 */
#include "decode/numbers/value_scaling.h"

#include "decode/numbers/ibm2flt.h"
#include "decode/numbers/int_power.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/pds_fields.h"

namespace dovix {

ValueScaling value_scaling(const RecordSections& sections) {
  const double dec = int_power(10.0, -pds_decimal_scale(sections.pds));
  // D = 1, E = 3: scale 0.1 * 8 = 0.8.
  return {dec * ibm2flt(bds_reference_octets(sections.bds)),
          dec * int_power(2.0, bds_binary_scale(sections.bds))};
}

}  // namespace dovix
