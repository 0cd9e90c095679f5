#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "identity/concept_match.h"

namespace dovix {

// The level of a record as ecCodes reads PDS octets 10-12: the layer types keep their top
// and bottom in octets 11 and 12 (255 MISSING), the others one number in 11-12 (65535
// MISSING). nullopt is MISSING.
struct RecordLevel {
  int type = 0;
  std::optional<int> level, top, bottom;
};
RecordLevel record_level(const unsigned char* pds);

// The stepType concept (grib1/stepType.def after the centre's own file, no ECMWF fallback):
// the concept's text, or empty when no entry matches (ecCodes then gives the decimal
// timeRangeIndicator).
std::string_view step_type_of(const unsigned char* pds);

// What every concept can test of the record of `pds` (its fixed octets 1-28).
MatchKeys match_keys(const unsigned char* pds, std::string_view step_type);

// The parameter as ecCodes names it from its concept files: the centre's own and the
// master, then ECMWF's and the master. A parameter no entry names is paramId 0 and
// "unknown". The texts are the tables' own; cfName and cfVarName are "unknown" where no
// entry gives one.
struct ParameterIdentity {
  std::int64_t paramId = 0;
  std::string_view shortName = "unknown";
  std::string_view name = "unknown";
  std::string_view units = "unknown";
  std::string_view cfName = "unknown";
  std::string_view cfVarName = "unknown";
};
ParameterIdentity parameter_identity(const MatchKeys& keys);
ParameterIdentity parameter_identity(const unsigned char* pds);

// The typeOfLevel concept, "unknown" when no entry matches.
std::string_view type_of_level(const MatchKeys& keys);

}  // namespace dovix
