#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// The keys that tell apart records that a variable would put in one cell, in the order
// they are tried: how the time range is coded, what made the record, its local extension,
// its packing. Named and typed as ecCodes names them (and as -json lists them).
struct DistinguishingKey {
  const char* name;
  bool text;  // else an integer
};
inline constexpr DistinguishingKey distinguishing_keys[] = {
    {"timeRangeIndicator", false},
    {"stepRange", true},
    {"unitOfTimeRange", false},
    {"P1", false},
    {"P2", false},
    {"generatingProcessIdentifier", false},
    {"subCentre", false},
    {"marsClass", true},
    {"marsStream", true},
    {"marsType", true},
    {"experimentVersionNumber", true},
    {"localDefinitionNumber", false},
    {"packingType", true},
};
inline constexpr std::size_t distinguishing_key_count = std::size(distinguishing_keys);

// One record's values of the distinguishing keys, integers in decimals; none where the
// record does not define the key or it is MISSING. Held packed, as there is one a record.
class KeyValues {
 public:
  void add(std::optional<std::string_view> value);
  std::optional<std::string_view> value(std::size_t key) const;

 private:
  std::string packed_;  // each value: its length in one octet (255 for none), its octets
};

// What the netCDF layout needs to know of one record, from its headers alone. Times are
// seconds since 1970-01-01 00:00 in the proleptic Gregorian calendar.
struct FieldKeys {
  int centre = 0;           // PDS octet 5
  std::string centre_name;  // as ecCodes names it ("ecmf"), else the number
  int sub_centre = 0;       // PDS octet 26
  int table_version = 0;    // PDS octet 4
  int parameter = 0;        // PDS octet 9
  int level_type = 0;       // PDS octet 10
  std::int64_t param_id = 0;
  std::string short_name;
  std::string name;
  std::string units;
  std::string cf_name;  // empty where the parameter has no CF standard name
  std::string type_of_level;
  std::int64_t level = 0;  // -1 where MISSING
  std::string step_type;   // instant, accum, avg, max, ...
  std::string packing_type;
  std::int64_t reference_time = 0;
  std::optional<std::int64_t> valid_time;  // none where the step has no defined end
  std::optional<std::int64_t> member;      // the ensemble member, when the record carries one
  KeyValues distinguishing;                // of distinguishing_keys, in their order
};

// The keys of the record whose headers `sections` hold, from the record's identity (the
// names of its own tables, ecCodes' validity date and time, the member of its local
// extension); `grid` is the record's grid_size. Reads no octet past a section; never fails.
FieldKeys field_keys(const RecordSections& sections, const GridSize& grid);

// Seconds since 1970 of a yyyymmdd date and hhmm time (ecCodes' dataDate and dataTime).
std::int64_t seconds_of(std::int64_t date, std::int64_t time);

}  // namespace dovix
