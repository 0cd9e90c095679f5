#include "decode/unpack.h"

#include "decode/bds_fields.h"
#include "decode/bds_unpack.h"
#include "decode/ibm2flt.h"
#include "decode/int_power.h"
#include "grib/octets.h"

namespace dovix {

void unpack_values(const RecordSections& sections, std::int64_t nxny, std::vector<float>& values) {
  // An empty array is no allocation failure.
  values.resize(nxny > 0 ? static_cast<std::size_t>(nxny) : 0);
  const unsigned char* bds = sections.bds;
  const int decimal_scale = get_signed16(sections.pds + 26);
  const double dec = int_power(10.0, -decimal_scale);
  const double scaled_reference = dec * ibm2flt(bds + 6);
  const double value_scale = dec * int_power(2.0, bds_binary_scale(bds));
  // The packed data starts at BDS octet 12 whatever the flags say.
  BDS_unpack(values.data(), bds + 11, sections.bms ? sections.bms + 6 : nullptr,
             bds_bits_per_value(bds), nxny, scaled_reference, value_scale, sections.record_end);
}

}  // namespace dovix
