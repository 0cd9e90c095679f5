#include "identity/parameter_identity.h"

#include <charconv>

#include "grib/fields/pds_fields.h"

namespace dovix {

namespace {

bool is_layer_type(int type) {
  switch (type) {
    case 101:
    case 104:
    case 106:
    case 108:
    case 110:
    case 112:
    case 114:
    case 116:
    case 120:
    case 121:
    case 128:
    case 141:
      return true;
    default:
      return false;
  }
}

std::optional<int> unless(int value, int missing) {
  return value == missing ? std::nullopt : std::optional<int>(value);
}

std::string_view concept_value(std::span<const tables::ConceptEntry> entries,
                               const MatchKeys& keys) {
  const tables::ConceptEntry* entry = match_concept_with_fallback(entries, keys);
  return entry ? std::string_view(entry->value) : std::string_view("unknown");
}

}  // namespace

RecordLevel record_level(const unsigned char* pds) {
  RecordLevel level;
  level.type = pds_level_type(pds);
  if (is_layer_type(level.type)) {
    level.level = level.top = unless(pds_level_octet11(pds), 255);
    level.bottom = unless(pds_level_octet12(pds), 255);
  } else {
    level.level = level.top = level.bottom = unless(pds_level_value(pds), 65535);
  }
  return level;
}

MatchKeys match_keys(const unsigned char* pds, std::string_view step_type) {
  MatchKeys keys;
  const RecordLevel level = record_level(pds);
  keys.centre = pds_centre(pds);
  keys.table2Version = pds[3];
  keys.indicatorOfParameter = pds_parameter(pds);
  keys.indicatorOfTypeOfLevel = level.type;
  keys.level = level.level;
  keys.topLevel = level.top;
  keys.bottomLevel = level.bottom;
  keys.timeRangeIndicator = pds_time_range(pds);
  keys.stepType = step_type;
  return keys;
}

std::string_view step_type_of(const unsigned char* pds) {
  const MatchKeys keys = match_keys(pds, {});
  const tables::ConceptEntry* entry =
      match_concept(tables::stepType_concept, concept_folder_of_centre(keys.centre), keys);
  return entry ? std::string_view(entry->value) : std::string_view();
}

ParameterIdentity parameter_identity(const MatchKeys& keys) {
  ParameterIdentity identity;
  const std::string_view id = concept_value(tables::paramId_concept, keys);
  std::int64_t number = 0;
  if (std::from_chars(id.data(), id.data() + id.size(), number).ec == std::errc{}) {
    identity.paramId = number;
  }
  identity.shortName = concept_value(tables::shortName_concept, keys);
  identity.name = concept_value(tables::name_concept, keys);
  identity.units = concept_value(tables::units_concept, keys);
  identity.cfName = concept_value(tables::cfName_concept, keys);
  identity.cfVarName = concept_value(tables::cfVarName_concept, keys);
  return identity;
}

ParameterIdentity parameter_identity(const unsigned char* pds) {
  return parameter_identity(match_keys(pds, step_type_of(pds)));
}

std::string_view type_of_level(const MatchKeys& keys) {
  return concept_value(tables::typeOfLevel_concept, keys);
}

}  // namespace dovix
