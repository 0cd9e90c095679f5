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
// "unknown". The texts are the tables' own and end in a NUL.
struct ParameterIdentity {
  std::int64_t paramId = 0;
  std::string_view shortName = "unknown";
  std::string_view name = "unknown";
  std::string_view units = "unknown";
};
ParameterIdentity parameter_identity(const MatchKeys& keys);
ParameterIdentity parameter_identity(const unsigned char* pds);

// The CF names of the parameter by the same rule (only the master and a few centres'
// folders have them); "unknown" where no entry gives one.
struct CfNames {
  std::string_view cfName = "unknown";
  std::string_view cfVarName = "unknown";
};
CfNames cf_names(const unsigned char* pds);

// The typeOfLevel concept, "unknown" when no entry matches.
std::string_view type_of_level(const MatchKeys& keys);

// The three concepts of a record at once, as the listings need them. They depend only on
// PDS octets 4, 5, 9-12 and 21, and each thread keeps the answers for a few hundred of
// those: the records of a file repeat a few parameters and levels.
struct RecordNames {
  std::string_view stepType;  // empty: none matches
  ParameterIdentity parameter;
  std::string_view typeOfLevel;
};
const RecordNames& record_names(const unsigned char* pds);

}  // namespace dovix
