/*
 * Folds the decimal scale, the binary scale and the reference of a record into one offset and one
 * factor, then lets BDS_unpack fill the array with them.
 */
#include "decode/unpack.h"

#include "decode/bds_unpack.h"
#include "decode/ibm2flt.h"
#include "decode/int_power.h"
#include "grib/bds_fields.h"
#include "grib/bms_fields.h"
#include "grib/pds_fields.h"

namespace dovix {

void unpack_values(const RecordSections& sections, std::int64_t nxny, std::vector<float>& values) {
  // An empty array is no allocation failure.
  values.resize(nxny > 0 ? static_cast<std::size_t>(nxny) : 0);
  const unsigned char* bds = sections.bds;
  const int decimal_scale = pds_decimal_scale(sections.pds);
  const double dec = int_power(10.0, -decimal_scale);
  const double scaled_reference = dec * ibm2flt(bds_reference_octets(bds));
  // Example: decimal scale 1 and binary scale 2 give 0.1 * 4 = 0.4 for each step of the packed
  // integer.
  const double value_scale = dec * int_power(2.0, bds_binary_scale(bds));
  // A record without a BMS passes a null bitmap.
  BDS_unpack(values.data(), bds_packed_data(bds), sections.bms ? bms_bits(sections.bms) : nullptr,
             bds_bits_per_value(bds), nxny, scaled_reference, value_scale, sections.record_end);
}

}  // namespace dovix
