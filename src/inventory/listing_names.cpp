#include "inventory/listing_names.h"

#include "grib/fields/pds_fields.h"
#include "identity/parameter_identity.h"
#include "inventory/parameter_names.h"

namespace dovix {

namespace {

// The first version of the centres' local parameter tables; 1-3 are the WMO's.
constexpr int first_local_table = 128;

}  // namespace

const char* listing_parameter_name(const unsigned char* pds, ParameterNaming naming) {
  const char* fixed = k5toa_def(pds_parameter(pds), pds_centre(pds));
  if (naming != ParameterNaming::short_names || pds[3] < first_local_table) return fixed;
  // The concept tables' strings end in a NUL: the view's data is a C string.
  const std::string_view name = parameter_identity(pds).shortName;
  return name.empty() || name == "unknown" ? fixed : name.data();
}

}  // namespace dovix
