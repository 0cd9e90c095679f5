#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "grib/record_read/record_sections.h"

namespace dovix {

// What the netCDF layout needs to know of one record, from its headers alone. Times are
// seconds since 1970-01-01 00:00 in the proleptic Gregorian calendar.
struct FieldKeys {
  int centre = 0;         // PDS octet 5
  int sub_centre = 0;     // PDS octet 26
  int table_version = 0;  // PDS octet 4
  int parameter = 0;      // PDS octet 9
  int level_type = 0;     // PDS octet 10
  std::string short_name;
  std::string name;
  std::string units;
  std::string cf_name;  // empty where the parameter has no CF standard name
  std::string type_of_level;
  std::int64_t level = 0;
  std::string step_type;  // instant, accum, avg, max, ...
  std::string packing_type;
  std::int64_t reference_time = 0;
  std::optional<std::int64_t> valid_time;  // none where the step has no defined end
  std::optional<std::int64_t> member;      // the ensemble member, when the record carries one
};

// The keys of the record whose headers `sections` hold. Reads nothing past the PDS length
// nor past octet 45 of a PDS (the buffer's zeroed slack); never fails.
FieldKeys field_keys(const RecordSections& sections);

// Days from 1970-01-01 to the Gregorian date `year`-`month`-`day` (any integers: a month
// of 0 is the December before, a day of 0 the last of the month before).
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day);

}  // namespace dovix
