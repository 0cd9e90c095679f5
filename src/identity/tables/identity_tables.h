#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <span>

// The naming tables of ecCodes' GRIB1 definitions as constant arrays (generated into
// identity_tables.cpp by tools/generate_identity_tables.py).

namespace dovix::tables {

// The record keys a concept entry can test.
enum class ConditionKey : std::uint8_t {
  table2Version,
  indicatorOfParameter,
  indicatorOfTypeOfLevel,
  level,
  topLevel,
  bottomLevel,
  timeRangeIndicator,
  stepType,
  centre,
};

// The concepts' texts, one after another, each ended by a NUL; entries name theirs by
// its offset here (offsets rather than pointers: the tables then need no relocation when
// the program starts, and only the pages a run reads are ever loaded).
extern const char concept_texts[];

// The offset of "no text".
inline constexpr std::uint32_t no_text = 0xffffffffu;

// The text at `offset` of concept_texts, or null for no_text.
inline const char* concept_text(std::uint32_t offset) {
  return offset == no_text ? nullptr : concept_texts + offset;
}

// One condition `key = value ;`: an integer, or a string when `text` is not no_text.
struct Condition {
  ConditionKey key;
  std::int32_t value;
  std::uint32_t text;  // offset into concept_texts
};

// One entry of a concept file. Sorted by (folder, table, parameter, position). For the
// parameter concepts `table` and `parameter` are the entry's table2Version and
// indicatorOfParameter (-1: the entry does not test it) and the other conditions are the
// `extra_count` conditions from concept_conditions[first_extra]; for the other concepts
// table and parameter are -1 and every condition is an extra one. `conditions` counts them
// all, the two keys included.
struct ConceptEntry {
  std::uint8_t folder;  // index into concept_folders; 0 is the master grib1/X.def
  std::int16_t table;
  std::int16_t parameter;
  std::uint16_t position;  // within its file
  std::uint8_t conditions;
  std::uint8_t extra_count;
  std::uint32_t first_extra;
  std::uint32_t value;  // offset into concept_texts
};

// A concept's entries, and the folders (bits by folder index) holding entries that test
// neither or only one of table2Version and indicatorOfParameter.
struct Concept {
  std::span<const ConceptEntry> entries;
  std::uint32_t wildcard_folders;
};

struct CodeName {
  std::int32_t code;
  const char* name;
};

struct LocalLevelTable {
  const char* centre;  // the c-1 abbreviation of the folder grib1/local/<centre>
  const std::array<const char*, 256>* names;
};

extern const std::array<const char*, 15> concept_folders;  // "" first, then localConcepts/*
extern const Concept paramId_concept;
extern const Concept shortName_concept;
extern const Concept name_concept;
extern const Concept units_concept;
extern const Concept cfName_concept;
extern const Concept cfVarName_concept;
extern const Concept typeOfLevel_concept;
extern const Concept stepType_concept;
extern const std::span<const Condition> concept_conditions;

// common/c-1.table: the abbreviation of each centre, null where it is the number itself.
extern const std::array<const char*, 256> centre_abbreviations;
// grib1/3.table and the centres' own grib1/local/<c>/3.table: null where not listed.
extern const std::array<const char*, 256> level_types;
extern const std::span<const LocalLevelTable> local_level_types;
// mars/class.table, type.table, stream.table (lower case), sorted by code.
extern const std::span<const CodeName> mars_classs;
extern const std::span<const CodeName> mars_types;
extern const std::span<const CodeName> mars_streams;
// The MARS streams and types (codes) whose mars/grib.<stream>.<type>.def makes `number`
// an alias of perturbationNumber, sorted.
struct MarsStreamType {
  std::int32_t stream, type;
  auto operator<=>(const MarsStreamType&) const = default;
};
extern const std::span<const MarsStreamType> mars_number_is_perturbation;

}  // namespace dovix::tables

namespace dovix::tables {

// The constants of grib1/grid_<n>.def: the catalogued grids of records without a GDS
// (millidegrees).
struct CatalogueGrid {
  int number;
  int Ni, Nj;
  int first_latitude, first_longitude, last_latitude, last_longitude;
  int i_increment, j_increment;
  int points, values;
};
extern const std::span<const CatalogueGrid> catalogue_grids;

}  // namespace dovix::tables
