/*
 * Picks the concept entry that best fits a record's keys. The entries are sorted by folder, table
 * and parameter, so binary searches collect the few candidates, whose extra conditions are then
 * tested and ranked. A centre's folder is searched together with the master, folder 0, and a
 * second search tries the ECMWF folder when nothing matched.
 */
#include "identity/concept_match.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "identity/code_names.h"

namespace dovix {

namespace {

using tables::ConceptEntry;
using tables::ConditionKey;

bool holds(const tables::Condition& condition, const MatchKeys& keys) {
  // An absent level fails the test whatever the condition's value is.
  auto equals = [&](const std::optional<int>& value) { return value && *value == condition.value; };
  switch (condition.key) {
    case ConditionKey::table2Version:
      return keys.table2Version == condition.value;
    case ConditionKey::indicatorOfParameter:
      return keys.indicatorOfParameter == condition.value;
    case ConditionKey::indicatorOfTypeOfLevel:
      return keys.indicatorOfTypeOfLevel == condition.value;
    case ConditionKey::level:
      return equals(keys.level);
    case ConditionKey::topLevel:
      return equals(keys.topLevel);
    case ConditionKey::bottomLevel:
      return equals(keys.bottomLevel);
    case ConditionKey::timeRangeIndicator:
      return keys.timeRangeIndicator == condition.value;
    case ConditionKey::stepType:
      // A condition without text fails, even against an empty stepType.
      return condition.text != tables::no_text &&
             keys.stepType == tables::concept_text(condition.text);
    case ConditionKey::centre:
      return keys.centre == condition.value;
  }
  return false;
}

bool matches(const ConceptEntry& entry, const MatchKeys& keys) {
  // Table and parameter already agree, as visit_candidates selects by them, so the extra
  // conditions decide. An entry with none matches at once.
  for (std::uint32_t i = 0; i < entry.extra_count; ++i) {
    if (!holds(tables::concept_conditions[entry.first_extra + i], keys)) return false;
  }
  return true;
}

// (folder, table, parameter) in one number that sorts as the tuple does (-1 first).
std::uint32_t sort_key(int folder, int table, int parameter) {
  // Adding 1 turns the wildcard -1 into 0, which sorts first. Table and parameter have 10 bits
  // each: folder 1, table 128, parameter 130 gives 1 << 20 | 129 << 10 | 131 = 1180803. A value
  // above 1022 would spill into the next field.
  return static_cast<std::uint32_t>(folder) << 20 | static_cast<std::uint32_t>(table + 1) << 10 |
         static_cast<std::uint32_t>(parameter + 1);
}

std::uint32_t sort_key(const ConceptEntry& e) {
  return sort_key(e.folder, e.table, e.parameter);
}

// The entries of `folder` that can match a record of this table and parameter: those
// that test both and, in the few folders that have them, those that test one or neither.
template <class Visit>
void visit_candidates(const tables::Concept& concept_entries, int folder, const MatchKeys& keys,
                      const Visit& visit) {
  const std::span<const ConceptEntry> entries = concept_entries.entries;
  auto visit_range = [&](int table, int parameter) {
    const std::uint32_t wanted = sort_key(folder, table, parameter);
    // Relies on the entries being in ascending sort_key order. Several entries may share one key,
    // so the loop visits the whole run of equals.
    auto it = std::lower_bound(
        entries.begin(), entries.end(), wanted,
        [](const ConceptEntry& e, std::uint32_t key) { return sort_key(e) < key; });
    for (; it != entries.end() && sort_key(*it) == wanted; ++it) visit(*it);
  };
  visit_range(keys.table2Version, keys.indicatorOfParameter);
  // One bit per folder, so a folder number must stay below 32. The bit saves three searches in
  // folders that have no wildcard entries.
  if (concept_entries.wildcard_folders & (1u << folder)) {
    visit_range(-1, -1);
    visit_range(-1, keys.indicatorOfParameter);
    visit_range(keys.table2Version, -1);
  }
}

}  // namespace

int concept_folder_of_centre(int centre) {
  // Worked out once: the centre's abbreviation against the folder names.
  static const std::array<std::uint8_t, 256> folders = [] {
    std::array<std::uint8_t, 256> by_centre{};
    for (int c = 0; c < 256; ++c) {
      const char* name = centre_abbreviation_or_null(c);
      // Starts at 1 because 0 means that the centre has no folder of its own, which is also what a
      // centre without an abbreviation keeps.
      for (std::size_t i = 1; name && i < tables::concept_folders.size(); ++i) {
        if (std::strcmp(tables::concept_folders[i], name) == 0) {
          by_centre[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(i);
        }
      }
    }
    return by_centre;
  }();
  return centre >= 0 && centre < 256 ? folders[static_cast<std::size_t>(centre)] : 0;
}

int ecmwf_concept_folder() {
  static const int folder = concept_folder_of_centre(98);
  return folder;
}

const ConceptEntry* match_concept(const tables::Concept& entries, int folder,
                                  const MatchKeys& keys) {
  const ConceptEntry* best = nullptr;
  // Candidates are ranked by (conditions, list order); the master comes after the folder.
  std::tuple<int, int, int> best_rank{-1, -1, -1};
  auto consider = [&](const ConceptEntry& entry) {
    if (!matches(entry, keys)) return;
    // More conditions win first, then the master over the folder, then the later position. A
    // folder entry with 3 conditions beats a master entry with 2, but loses to a master entry with
    // 3. As the rank holds the position, the order of the visits does not decide.
    const std::tuple<int, int, int> rank{entry.conditions, entry.folder == 0 ? 1 : 0,
                                         entry.position};
    if (rank > best_rank) {
      best_rank = rank;
      best = &entry;
    }
  };
  // Folder 0 is the master itself, which the next call visits anyway.
  if (folder != 0) visit_candidates(entries, folder, keys, consider);
  visit_candidates(entries, 0, keys, consider);
  return best;
}

const ConceptEntry* match_concept_with_fallback(const tables::Concept& entries,
                                                const MatchKeys& keys) {
  // The master has failed too when this is null, so the second search can succeed only through an
  // entry of the ECMWF folder.
  const ConceptEntry* entry = match_concept(entries, concept_folder_of_centre(keys.centre), keys);
  return entry ? entry : match_concept(entries, ecmwf_concept_folder(), keys);
}

}  // namespace dovix
