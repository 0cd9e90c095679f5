#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "identity/tables/identity_tables.h"

namespace dovix {

// What a concept entry can test of a record. A MISSING level is nullopt and equals no
// condition value.
struct MatchKeys {
  int centre = 0;
  int table2Version = 0;
  int indicatorOfParameter = 0;
  int indicatorOfTypeOfLevel = 0;
  std::optional<int> level, topLevel, bottomLevel;
  int timeRangeIndicator = 0;
  std::string_view stepType;
};

// The folder of grib1/localConcepts named by the centre's c-1 abbreviation, or 0 (the
// master alone) when the centre has none.
int concept_folder_of_centre(int centre);
int ecmwf_concept_folder();

// ecCodes' choice among the entries of `concept_entries` for `keys`: the candidates are
// those of `folder` in file order, then those of the master; an entry matches when every
// condition holds; of the entries with the most conditions the last candidate wins. Null
// when none matches.
const tables::ConceptEntry* match_concept(const tables::Concept& concept_entries, int folder,
                                          const MatchKeys& keys);

// match_concept for the centre's folder, then (nothing matching) for ECMWF's, as the
// parameter and level-type concepts are chosen.
const tables::ConceptEntry* match_concept_with_fallback(const tables::Concept& concept_entries,
                                                        const MatchKeys& keys);

}  // namespace dovix
