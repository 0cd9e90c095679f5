/*
 * Turns the time octets of a record into dates, times and steps, in integers throughout and with
 * no state kept between calls. step_keys runs try_steps first for hours and, if that fails, once
 * more in the record's own unit. validity then adds a step in the resulting stepUnits to the
 * reference time, going through julian_day and date_of_julian_day to carry over months and years.
 */
#include "identity/time_keys.h"

namespace dovix {

namespace {

// Seconds of the time units 0-15 in the two lists ecCodes converts steps with: PDS
// octet 18's (15 taken as seconds) and its own stepUnits codes, which part from octet 18's
// at 13. -1 where a list has no length (a year and longer, reserved codes).
struct UnitSeconds {
  std::int64_t grib1;
  std::int64_t step_units;
};
constexpr UnitSeconds unit_seconds[16] = {
    {60, 60},       {3600, 3600}, {86400, 86400}, {2592000, 2592000},
    {-1, -1},       {-1, -1},     {-1, -1},       {-1, -1},
    {-1, -1},       {-1, -1},     {10800, 10800}, {21600, 21600},
    {43200, 43200}, {900, 1},     {1800, 900},    {1, 1800},
};

// 0 outside ecCodes' table of octet 18's units.
std::int64_t grib1_unit_seconds(int unit) {
  // 0 and -1 mean different things to try_steps: 0 fails at once, while -1, a unit without a
  // length, can still be used when nothing has to be converted.
  return unit >= 0 && unit < 16 ? unit_seconds[unit].grib1 : 0;
}

std::int64_t step_unit_seconds(int unit) {
  return unit >= 0 && unit < 16 ? unit_seconds[unit].step_units : -1;
}

enum class StepText { first, end_or_range, none };

StepText step_text(std::string_view type) {
  for (std::string_view t : {"instant", "avgfc", "avgua", "avgia", "varins"}) {
    if (type == t) return StepText::first;
  }
  for (std::string_view t :
       {"accum", "avg", "min", "max", "rms", "diff", "avgas", "avgad", "avgid", "varas", "varad"}) {
    if (type == t) return StepText::end_or_range;
  }
  return StepText::none;
}

// Steps 1-5 in `step_units`; false when the conversion fails (and a retry is due).
bool try_steps(int unit, int p1, int p2, int time_range, std::string_view step_type, int step_units,
               StepKeys& keys) {
  std::int64_t start = p1;
  std::int64_t end = p2;
  // Here P1 and P2 are the high and low octet of one number: 1 and 44 give 256 + 44 = 300.
  if (time_range == 10) {
    start = end = 256 * p1 + p2;
  } else if (step_type == "instant") {
    // P2 is ignored for an instant, so a stray value there cannot make the conversion fail.
    end = p1;
  } else if (step_type == "accum" && time_range == 0) {
    // P1 alone is the end of an accumulation from the start: P1 = 12 gives 0-12.
    start = 0;
    end = p1;
  }
  const std::int64_t from = grib1_unit_seconds(unit);
  const std::int64_t to = step_unit_seconds(step_units);
  if (from == 0) return false;  // outside ecCodes' table of units
  // Zero steps are zero in any unit and skip the conversion, so a step of 0 years comes out as 0
  // hours. Equal lengths skip it too, which is how a step of 5 years, refused for hours, is kept
  // as 5 on the retry.
  if (from != to && !(start == 0 && end == 0)) {
    if (from < 0) return false;
    start *= from;
    end *= from;
    // Only exact conversions count: 30 minutes are 1800 seconds, not a multiple of 3600, so hours
    // fail and the retry keeps 30 in minutes.
    if (start % to != 0 || end % to != 0) return false;
    start /= to;
    end /= to;
  }
  keys.stepUnits = step_units;
  switch (step_text(step_type)) {
    case StepText::first:
      keys.has_step = true;
      keys.startStep = keys.endStep = start;
      break;
    case StepText::end_or_range:
      keys.has_step = true;
      keys.startStep = start;
      keys.endStep = end;
      keys.range = start != end;
      if (!keys.range) keys.startStep = end;
      break;
    // This still returns true: the type, not the unit, rules out a step, and a retry would change
    // nothing.
    case StepText::none:
      break;
  }
  return true;
}

}  // namespace

std::int64_t data_date(int century, int year, int month, int day) {
  if (year == 255 && month >= 1 && month <= 12) return day == 255 ? month : month * 100 + day;
  // Century 21 and year 20 give 2020; century 20 with year 100 gives 2000.
  return ((std::int64_t{century} - 1) * 100 + year) * 10000 + month * 100 + day;
}

std::int64_t data_time(int hour, int minute) {
  if (hour == 255) return 1200;
  if (minute == 255) return hour * 100;
  return hour * 100 + minute;
}

StepKeys step_keys(int time_unit, int p1, int p2, int time_range, std::string_view step_type) {
  // 254 lies outside the 16-entry table, whose row 15 holds the seconds.
  const int unit = time_unit == 254 ? 15 : time_unit;
  StepKeys keys;
  if (try_steps(unit, p1, p2, time_range, step_type, 1, keys)) return keys;
  // ecCodes retries once in the unit of octet 18.
  keys = StepKeys{};
  keys.stepUnits = unit;
  if (!try_steps(unit, p1, p2, time_range, step_type, unit, keys)) {
    keys.has_step = false;
    keys.stepUnits = unit;
  }
  return keys;
}

std::int64_t julian_day(std::int64_t date) {
  std::int64_t y = date / 10000;
  std::int64_t m = (date % 10000) / 100;
  const std::int64_t d = date % 100;
  // The year is counted from March, with January and February as months 10 and 11 of the year
  // before, so a leap day falls at its end. 20000101 becomes y = 1999, m = 10 and gives 2451545.
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    --y;
  }
  return (146097 * (y / 100)) / 4 + (1461 * (y % 100)) / 4 + (153 * m + 2) / 5 + d + 1721119;
}

std::int64_t date_of_julian_day(std::int64_t day) {
  std::int64_t x = 4 * day - 6884477;
  std::int64_t y = (x / 146097) * 100;
  std::int64_t d = (x % 146097) / 4;
  x = 4 * d + 3;
  y += x / 1461;
  d = (x % 1461) / 4 + 1;
  x = 5 * d - 3;
  const std::int64_t m = x / 153 + 1;
  d = (x % 153) / 5 + 1;
  // m counts from March as 1, so 11 and 12 are January and February, and m / 11 gives them the
  // next year.
  const std::int64_t month = m < 11 ? m + 2 : m - 10;
  const std::int64_t year = y + m / 11;
  return year * 10000 + month * 100 + d;
}

std::optional<Validity> validity(std::int64_t date, std::int64_t time, std::int64_t step,
                                 int step_units) {
  std::int64_t minutes = 0;
  switch (step_units) {
    case 0:
      minutes = step;
      break;
    case 1:
      minutes = step * 60;
      break;
    case 2:
      minutes = step * 1440;
      break;
    case 3:
      minutes = step * 43200;
      break;
    case 10:
      minutes = step * 180;
      break;
    case 11:
      minutes = step * 360;
      break;
    case 12:
      minutes = step * 720;
      break;
    case 13:
      // Code 13 counts seconds here, and a part of a minute is dropped: 90 gives 1.
      minutes = step / 60;
      break;
    case 14:
      minutes = step * 15;
      break;
    case 15:
      minutes = step * 30;
      break;
    default:
      return std::nullopt;
  }
  std::int64_t hour = time / 100;
  const std::int64_t t = time % 100 + minutes;
  hour += t / 60;
  const std::int64_t mins = t % 60;
  // `clock` becomes the time of day while `hour` keeps the total to count days from. 1830 plus 6
  // hours gives hour 24 and 30 minutes: clock 0, one day on, time 30.
  std::int64_t clock = hour;
  if (clock > 0) {
    clock %= 24;
  } else {
    while (clock < 0) clock += 24;
  }
  std::int64_t day = julian_day(date);
  if (hour >= 24) {
    day += hour / 24;
    hour %= 24;
  }
  while (hour < 0) {
    --day;
    hour += 24;
  }
  return Validity{date_of_julian_day(day), clock * 100 + mins};
}

}  // namespace dovix
