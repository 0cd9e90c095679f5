#include "identity/concept_match.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "identity/code_names.h"

namespace dovix {

namespace {

using tables::ConceptEntry;
using tables::ConditionKey;

bool holds(const tables::Condition& condition, const MatchKeys& keys) {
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
      return condition.text && keys.stepType == condition.text;
    case ConditionKey::centre:
      return keys.centre == condition.value;
  }
  return false;
}

bool matches(const ConceptEntry& entry, const MatchKeys& keys) {
  for (std::uint32_t i = 0; i < entry.extra_count; ++i) {
    if (!holds(tables::concept_conditions[entry.first_extra + i], keys)) return false;
  }
  return true;
}

auto sort_key(const ConceptEntry& e) {
  return std::make_tuple(int{e.folder}, int{e.table}, int{e.parameter});
}

// The entries of `folder` that can match a record of this table and parameter: those
// that test both, either or neither of them.
template <class Visit>
void visit_candidates(std::span<const ConceptEntry> entries, int folder, const MatchKeys& keys,
                      const Visit& visit) {
  const int tables_to_try[] = {-1, keys.table2Version};
  const int parameters_to_try[] = {-1, keys.indicatorOfParameter};
  for (const int table : tables_to_try) {
    for (const int parameter : parameters_to_try) {
      const auto wanted = std::make_tuple(folder, table, parameter);
      const auto range = std::equal_range(
          entries.begin(), entries.end(), wanted, [](const auto& a, const auto& b) {
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, ConceptEntry>) {
              return sort_key(a) < b;
            } else {
              return a < sort_key(b);
            }
          });
      for (auto it = range.first; it != range.second; ++it) visit(*it);
    }
  }
}

}  // namespace

int concept_folder_of_centre(int centre) {
  const char* name = centre_abbreviation_or_null(centre);
  if (!name) return 0;
  for (std::size_t i = 1; i < tables::concept_folders.size(); ++i) {
    if (std::strcmp(tables::concept_folders[i], name) == 0) return static_cast<int>(i);
  }
  return 0;
}

int ecmwf_concept_folder() {
  static const int folder = concept_folder_of_centre(98);
  return folder;
}

const ConceptEntry* match_concept(std::span<const ConceptEntry> entries, int folder,
                                  const MatchKeys& keys) {
  const ConceptEntry* best = nullptr;
  // Candidates are ranked by (conditions, list order); the master comes after the folder.
  std::tuple<int, int, int> best_rank{-1, -1, -1};
  auto consider = [&](const ConceptEntry& entry) {
    if (!matches(entry, keys)) return;
    const std::tuple<int, int, int> rank{entry.conditions, entry.folder == 0 ? 1 : 0,
                                         entry.position};
    if (rank > best_rank) {
      best_rank = rank;
      best = &entry;
    }
  };
  if (folder != 0) visit_candidates(entries, folder, keys, consider);
  visit_candidates(entries, 0, keys, consider);
  return best;
}

const ConceptEntry* match_concept_with_fallback(std::span<const ConceptEntry> entries,
                                                const MatchKeys& keys) {
  const ConceptEntry* entry = match_concept(entries, concept_folder_of_centre(keys.centre), keys);
  return entry ? entry : match_concept(entries, ecmwf_concept_folder(), keys);
}

}  // namespace dovix
