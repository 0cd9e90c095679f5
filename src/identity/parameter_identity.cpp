/*
 * Turns PDS octets into names by matching them against concept tables. The octets become a
 * MatchKeys, whose step type has to be found first because the parameter tables may test it.
 * record_names runs that sequence and caches each result per thread under the octets it depends
 * on; the overload of parameter_identity that takes a PDS goes through it, while cf_names matches
 * afresh on each call.
 */
#include "identity/parameter_identity.h"

#include <charconv>
#include <cstdint>
#include <memory>

#include "grib/fields/pds_fields.h"

namespace dovix {

namespace {

// For these level types octets 11 and 12 are two separate bounds; for the others they are read as
// one value.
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

// A concept without a match gives the text "unknown", never an empty view.
std::string_view concept_value(const tables::Concept& entries, const MatchKeys& keys) {
  const tables::ConceptEntry* entry = match_concept_with_fallback(entries, keys);
  return entry ? std::string_view(tables::concept_text(entry->value)) : std::string_view("unknown");
}

}  // namespace

// A layer of type 112 with octets 0 and 10 gets level and top 0 and bottom 10. For a type that is
// not a layer all three are the same value. An octet of 255, or a whole value of 65535, means
// missing and leaves the optional empty.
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

// Matches with an empty step type, since that is what is being looked up. Only the centre's own
// folder is searched, with no fallback, and no match gives an empty view where the other concepts
// give "unknown".
std::string_view step_type_of(const unsigned char* pds) {
  const MatchKeys keys = match_keys(pds, {});
  const tables::ConceptEntry* entry =
      match_concept(tables::stepType_concept, concept_folder_of_centre(keys.centre), keys);
  return entry ? std::string_view(tables::concept_text(entry->value)) : std::string_view();
}

ParameterIdentity parameter_identity(const MatchKeys& keys) {
  ParameterIdentity identity;
  const std::string_view id = concept_value(tables::paramId_concept, keys);
  std::int64_t number = 0;
  // Text that does not start with a number, such as "unknown", leaves paramId as it was
  // constructed.
  if (std::from_chars(id.data(), id.data() + id.size(), number).ec == std::errc{}) {
    identity.paramId = number;
  }
  identity.shortName = concept_value(tables::shortName_concept, keys);
  identity.name = concept_value(tables::name_concept, keys);
  identity.units = concept_value(tables::units_concept, keys);
  return identity;
}

CfNames cf_names(const unsigned char* pds) {
  const MatchKeys keys = match_keys(pds, step_type_of(pds));
  return {concept_value(tables::cfName_concept, keys),
          concept_value(tables::cfVarName_concept, keys)};
}

ParameterIdentity parameter_identity(const unsigned char* pds) {
  return record_names(pds).parameter;
}

namespace {

// A direct-mapped cache per thread of what some PDS octets name.
template <class Value>
class OctetCache {
 public:
  // `key` holds the octets; `make` is called on a miss.
  template <class Make>
  const Value& get(std::uint64_t key, const Make& make) {
    // The slots are allocated on first use, so a thread that never asks for names pays nothing for
    // them.
    if (!slots_) slots_ = std::make_unique<Slot[]>(slot_count);
    // Keys here pack at most 7 octets, or 56 bits, so bit 63 is free to mark a slot as used, even
    // when all the octets are 0.
    key |= std::uint64_t{1} << 63;  // 0 is an empty slot
    // The shift binds tighter than the mask: 64 - 55 leaves the product's top 9 bits, exactly the
    // range 0 to 511. A change of slot_count needs a matching shift.
    Slot& slot = slots_[(key * 0x9E3779B97F4A7C15u) >> 55 & (slot_count - 1)];
    // The whole key is compared, so two keys that share a slot replace each other and never return
    // each other's value.
    if (slot.key != key) {
      // The value is made before the key is set, so if make throws, the slot keeps its old pair.
      slot.value = make();
      slot.key = key;
    }
    return slot.value;
  }

 private:
  static constexpr std::size_t slot_count = 512;
  struct Slot {
    std::uint64_t key = 0;
    Value value;
  };
  std::unique_ptr<Slot[]> slots_;
};

// Packs the octets with the first one highest: 3 then 98 gives 3 * 256 + 98 = 866. More than 7
// would run into the cache's marker bit.
std::uint64_t octets_key(const unsigned char* pds, std::initializer_list<int> octets) {
  std::uint64_t key = 0;
  for (const int octet : octets) key = key << 8 | pds[octet - 1];
  return key;
}

}  // namespace

// The result refers to one object per thread, which the next call on that thread overwrites; copy
// it to keep the names of two records.
const RecordNames& record_names(const unsigned char* pds) {
  // The step type tests the centre, table, parameter and time range; the level type the
  // centre and the level; the parameter all of them and the step type.
  thread_local OctetCache<std::string_view> step_types;
  thread_local OctetCache<std::string_view> level_types;
  thread_local OctetCache<ParameterIdentity> parameters;
  thread_local RecordNames names;
  // Each octet list must cover everything its concept tests, or one record would be given the
  // cached name of another.
  names.stepType =
      step_types.get(octets_key(pds, {4, 5, 9, 21}), [&] { return step_type_of(pds); });
  const MatchKeys keys = match_keys(pds, names.stepType);
  names.typeOfLevel =
      level_types.get(octets_key(pds, {5, 10, 11, 12}), [&] { return type_of_level(keys); });
  // The step type is not part of this key, but octets 4, 5, 9 and 21, which determine it, are.
  names.parameter = parameters.get(octets_key(pds, {4, 5, 9, 10, 11, 12, 21}),
                                   [&] { return parameter_identity(keys); });
  return names;
}

std::string_view type_of_level(const MatchKeys& keys) {
  return concept_value(tables::typeOfLevel_concept, keys);
}

}  // namespace dovix
