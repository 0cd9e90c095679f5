/*
 * Turns one record's headers into the FieldKeys by which the netCDF layout groups and places
 * records. The record's identity is filled in first; names, level and times are then looked up in
 * it by key, while the numeric codes come straight from PDS octets. The distinguishing keys are
 * packed in table order, so the layout can compare two records by a key's index alone.
 */
#include "netcdf/field_keys.h"

#include "identity/parameter_identity.h"
#include "identity/record_identity.h"
#include "identity/record_keys.h"
#include "identity/time_keys.h"

namespace dovix {

namespace {

constexpr unsigned char no_value = 255;

std::optional<std::string> value_of(const Key* key) {
  if (!key) return std::nullopt;
  switch (key->type) {
    case Key::Type::integer:
      return std::to_string(key->integer);
    case Key::Type::text:
      return std::string(key->text);
    case Key::Type::real:
      return std::to_string(key->real);
    case Key::Type::missing:
      break;
  }
  return std::nullopt;
}

}  // namespace

void KeyValues::add(std::optional<std::string_view> value) {
  if (!value) {
    packed_ += static_cast<char>(no_value);
    return;
  }
  // Cut to 254 octets so that no length reads as the 255 marker; values that differ only beyond
  // that compare equal. Empty text has length 0 and stays distinct from none.
  const std::string_view text = value->substr(0, no_value - 1);
  packed_ += static_cast<char>(text.size());
  packed_ += text;
}

// Walks from the first value, as lengths vary. An index past the last value also gives none. The
// view points into packed_, so a later add may invalidate it.
std::optional<std::string_view> KeyValues::value(std::size_t key) const {
  std::size_t at = 0;
  for (std::size_t k = 0; at < packed_.size(); ++k) {
    const auto length = static_cast<unsigned char>(packed_[at++]);
    if (k == key) {
      if (length == no_value) return std::nullopt;
      return std::string_view(packed_).substr(at, length);
    }
    if (length != no_value) at += length;
  }
  return std::nullopt;
}

std::int64_t seconds_of(std::int64_t date, std::int64_t time) {
  // ecCodes' day numbers are Julian days: 2440588 is 1970-01-01.
  const std::int64_t day = julian_day(date) - 2440588;
  // Splits hhmm by division: 1230 gives 12 * 3600 + 30 * 60 = 45000 seconds.
  return day * 86400 + time / 100 * 3600 + time % 100 * 60;
}

FieldKeys field_keys(const RecordSections& sections, const GridSize& grid) {
  RecordKeys keys;
  record_identity(sections, grid, 0, 0, keys);
  FieldKeys field;
  const unsigned char* pds = sections.pds;
  field.centre = pds[4];
  field.centre_name = keys.text("centre");
  field.sub_centre = pds[25];
  field.table_version = pds[3];
  field.parameter = pds[8];
  field.level_type = pds[9];
  field.param_id = keys.integer("paramId");
  field.short_name = keys.text("shortName");
  field.name = keys.text("name");
  field.units = keys.text("units");
  const std::string_view cf_name = cf_names(pds).cfName;
  if (cf_name != "unknown") field.cf_name = cf_name;
  field.type_of_level = keys.text("typeOfLevel");
  // A MISSING level (all bits 1) is -1 on the level axis.
  field.level = keys.integer("level", -1);
  field.step_type = keys.text("stepType");
  field.packing_type = keys.text("packingType");
  field.reference_time = seconds_of(keys.integer("dataDate"), keys.integer("dataTime"));
  // Without both keys valid_time stays empty, and the layout uses the reference time instead.
  if (keys.find("validityDate") && keys.find("validityTime")) {
    field.valid_time = seconds_of(keys.integer("validityDate"), keys.integer("validityTime"));
  }
  if (const Key* number = keys.find("number"); number && number->type == Key::Type::integer) {
    field.member = number->integer;
  }
  for (const DistinguishingKey& key : distinguishing_keys) {
    const std::optional<std::string> value = value_of(keys.find(key.name));
    // The view into the local string is enough here, since add copies its octets.
    field.distinguishing.add(value ? std::optional<std::string_view>(*value) : std::nullopt);
  }
  return field;
}

}  // namespace dovix
