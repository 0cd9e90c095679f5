/*
 * Gives the reference and step of a record's packed integers: decimal scale 2 and binary scale 3
 * make the step 0.01 * 8 = 0.08.
 */
#include "decode/value_scaling.h"

#include "decode/bds_fields.h"
#include "decode/ibm2flt.h"
#include "decode/int_power.h"
#include "grib/octets.h"

namespace dovix {

ValueScaling value_scaling(const RecordSections& sections) {
  const int decimal_scale = get_signed16(sections.pds + 26);
  const double dec = int_power(10.0, -decimal_scale);
  return {dec * ibm2flt(sections.bds + 6), dec * int_power(2.0, bds_binary_scale(sections.bds))};
}

}  // namespace dovix
