#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dovix {

// dataDate from PDS octets 25 (century), 13-15 (year of century, month, day): no check,
// so odd octets give odd numbers as they do in ecCodes; a year of 255 with a month of 1 to
// 12 is a climatological date without a year (MMDD, or MM when the day is 255 too).
std::int64_t data_date(int century, int year, int month, int day);

// dataTime from PDS octets 16-17: hhmm as a number; an hour of 255 is 1200, a minute of
// 255 is 0.
std::int64_t data_time(int hour, int minute);

// The step keys from PDS octets 18-21 and the stepType. The step is converted from the
// time unit of octet 18 into hours when that is exact, else kept in a unit of ecCodes'
// own list (stepUnits) that is the same length as octet 18's; `has_step` is false where
// ecCodes defines no stepRange (a stepType it cannot print, or a unit it cannot convert).
struct StepKeys {
  int stepUnits = 1;
  bool has_step = false;
  std::int64_t startStep = 0;
  std::int64_t endStep = 0;
  bool range = false;  // stepRange is "start-end", else one number
};
StepKeys step_keys(int time_unit, int p1, int p2, int time_range, std::string_view step_type);

// The day number of a yyyymmdd date and back, in ecCodes' integer arithmetic (which odd
// dates pass through unchanged in their own way).
std::int64_t julian_day(std::int64_t date);
std::int64_t date_of_julian_day(std::int64_t day);

// The validity date and time: the reference time plus `step` of `step_units` (one of
// ecCodes' stepUnits codes). None for the units of a year or longer, where ecCodes counts
// backwards.
struct Validity {
  std::int64_t date = 0;
  std::int64_t time = 0;
};
std::optional<Validity> validity(std::int64_t date, std::int64_t time, std::int64_t step,
                                 int step_units);

}  // namespace dovix
