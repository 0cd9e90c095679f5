#include "netcdf/layout.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "netcdf/unique_names.h"

namespace dovix {

std::string format_time(std::int64_t seconds) {
  std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  std::int64_t rest = seconds - days * 86400;
  // Civil date from days since 1970 (the inverse of days_from_civil).
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2);
  char text[160];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day), static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return text;
}

namespace {

// Records with an ensemble member and records without one of the same field are two
// variables: a control analysis beside an ensemble, say.
using VariableKey = std::tuple<int, int, int, int, std::size_t, std::string, bool>;

VariableKey variable_key(const LayoutRecord& record) {
  const FieldKeys& k = record.keys;
  return {k.centre,    k.table_version, k.parameter,         k.level_type,
          record.grid, k.step_type,     k.member.has_value()};
}

std::int64_t time_of(const FieldKeys& keys) {
  return keys.valid_time.value_or(keys.reference_time);
}

std::int64_t index_in(const std::vector<std::int64_t>& sorted, std::int64_t value) {
  return std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin();
}

std::vector<std::int64_t> sorted_unique(std::vector<std::int64_t> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

std::string record_text(std::int64_t number) {
  return "record " + std::to_string(number);
}

// What one variable's records make of it before the axes are shared.
struct Draft {
  std::vector<std::size_t> records;
  std::vector<std::size_t> split_by;
  std::vector<std::int64_t> times, members, levels;
  bool has_member = false;
  TimeAxis time;
};

// The first two records of `draft` that fill one cell (the same reference time, valid
// time, member and level: on any time axis, one cell), if any.
std::optional<std::pair<std::size_t, std::size_t>> shared_cell(
    const std::vector<LayoutRecord>& records, const Draft& draft) {
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, std::size_t> cells;
  for (const std::size_t r : draft.records) {
    const FieldKeys& k = records[r].keys;
    const auto [cell, added] =
        cells.try_emplace({k.reference_time, time_of(k), k.member.value_or(0), k.level}, r);
    if (!added) return std::pair{cell->second, r};
  }
  return std::nullopt;
}

// `draft` as variables whose records fill a cell each, split by the distinguishing keys
// that tell apart records of one cell, appended to `parts`.
void split_where_cells_are_shared(const std::vector<LayoutRecord>& records, Draft draft,
                                  std::vector<Draft>& parts) {
  const auto pair = shared_cell(records, draft);
  if (!pair) {
    parts.push_back(std::move(draft));
    return;
  }
  const KeyValues& a = records[pair->first].keys.distinguishing;
  const KeyValues& b = records[pair->second].keys.distinguishing;
  std::size_t key = 0;
  while (key < distinguishing_key_count && a.value(key) == b.value(key)) ++key;
  if (key == distinguishing_key_count) {
    throw LayoutConflict(record_text(records[pair->first].number) + " and " +
                         record_text(records[pair->second].number) +
                         " fill the same cell of one variable (same valid time, level and "
                         "member)");
  }
  // A part for each value, in the order of their first records.
  std::vector<Draft> by_value;
  std::vector<std::optional<std::string_view>> values;
  for (const std::size_t r : draft.records) {
    const std::optional<std::string_view> value = records[r].keys.distinguishing.value(key);
    const auto part =
        static_cast<std::size_t>(std::find(values.begin(), values.end(), value) - values.begin());
    if (part == values.size()) {
      values.push_back(value);
      by_value.emplace_back();
      by_value.back().has_member = draft.has_member;
      by_value.back().split_by = draft.split_by;
      by_value.back().split_by.push_back(key);
    }
    by_value[part].records.push_back(r);
  }
  for (Draft& part : by_value) split_where_cells_are_shared(records, std::move(part), parts);
}

// Fills the reference time and step of each cell of a variable from several forecasts.
void mix_forecasts(const std::vector<LayoutRecord>& records, Draft& draft) {
  TimeAxis& axis = draft.time;
  // Several reference times with one step (analyses, or forecasts of one lead time) say
  // nothing the valid time does not.
  std::set<std::int64_t> references, steps;
  for (const std::size_t r : draft.records) {
    const FieldKeys& k = records[r].keys;
    references.insert(k.reference_time);
    steps.insert(time_of(k) - k.reference_time);
  }
  if (references.size() < 2 || steps.size() < 2) return;
  axis.mixed = true;
  const std::size_t members = draft.members.empty() ? 1 : draft.members.size();
  for (const bool by_member : {false, true}) {
    if (by_member && members == 1) break;
    const std::size_t cells = axis.valid.size() * (by_member ? members : 1);
    std::vector<std::int64_t> reference(cells, 0);
    std::vector<std::size_t> source(cells, records.size());
    bool fits = true;
    for (const std::size_t r : draft.records) {
      const FieldKeys& k = records[r].keys;
      std::size_t cell = static_cast<std::size_t>(index_in(axis.valid, time_of(k)));
      if (by_member) cell = cell * members + index_in(draft.members, *k.member);
      if (source[cell] == records.size()) {
        source[cell] = r;
        reference[cell] = k.reference_time;
      } else if (reference[cell] != k.reference_time) {
        fits = false;
        if (by_member || members == 1) {
          throw LayoutConflict(record_text(records[source[cell]].number) + " and " +
                               record_text(records[r].number) +
                               ": one valid time from two forecasts in one variable");
        }
        break;
      }
    }
    if (!fits) continue;
    axis.by_member = by_member;
    if (by_member) axis.member_values = draft.members;
    axis.reference = reference;
    axis.step.resize(cells);
    for (std::size_t c = 0; c < cells; ++c) {
      axis.step[c] = axis.valid[by_member ? c / members : c] - reference[c];
    }
    return;
  }
}

// Whether two records of one valid time, member and level come from different runs.
bool reached_by_two_runs(const std::vector<LayoutRecord>& records, const Draft& draft) {
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::int64_t> reference;
  for (const std::size_t r : draft.records) {
    const FieldKeys& k = records[r].keys;
    const auto [it, added] =
        reference.try_emplace({time_of(k), k.member.value_or(0), k.level}, k.reference_time);
    if (!added && it->second != k.reference_time) return true;
  }
  return false;
}

// The time of a variable as two dimensions, the reference time and the step.
void use_forecast_axes(const std::vector<LayoutRecord>& records, Draft& draft) {
  TimeAxis& axis = draft.time;
  axis = TimeAxis{};
  axis.forecast = true;
  for (const std::size_t r : draft.records) {
    const FieldKeys& k = records[r].keys;
    axis.reference.push_back(k.reference_time);
    axis.step.push_back(time_of(k) - k.reference_time);
  }
  axis.reference = sorted_unique(axis.reference);
  axis.step = sorted_unique(axis.step);
}

bool same_time_axis(const TimeAxis& a, const TimeAxis& b) {
  return a.valid == b.valid && a.mixed == b.mixed && a.forecast == b.forecast &&
         a.by_member == b.by_member && a.reference == b.reference && a.step == b.step &&
         a.member_values == b.member_values;
}

std::size_t share_time(std::vector<TimeAxis>& axes, const TimeAxis& axis) {
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (same_time_axis(axes[i], axis)) return i;
  }
  axes.push_back(axis);
  return axes.size() - 1;
}

bool whole_hours(std::int64_t seconds) {
  return seconds % 3600 == 0;
}

// The records grouped by variable, each group split where two of its records would
// fill one cell; the parts in the order of their first records.
std::vector<Draft> group_into_variables(const std::vector<LayoutRecord>& records) {
  std::map<VariableKey, std::size_t> by_key;
  std::vector<Draft> drafts;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const auto [it, added] = by_key.try_emplace(variable_key(records[r]), drafts.size());
    if (added) {
      drafts.emplace_back();
      drafts.back().has_member = records[r].keys.member.has_value();
    }
    drafts[it->second].records.push_back(r);
  }
  std::vector<Draft> parts;
  for (Draft& draft : drafts) split_where_cells_are_shared(records, std::move(draft), parts);
  // Parts of a split variable take their places by their first records.
  std::stable_sort(parts.begin(), parts.end(), [](const Draft& a, const Draft& b) {
    return a.records.front() < b.records.front();
  });
  return parts;
}

// Each variable's members, levels and time axis; returns every valid time the file
// holds, for the time origin.
std::vector<std::int64_t> plan_time_axes(const std::vector<LayoutRecord>& records,
                                         std::vector<Draft>& drafts) {
  for (Draft& draft : drafts) {
    for (const std::size_t r : draft.records) {
      const FieldKeys& k = records[r].keys;
      draft.times.push_back(time_of(k));
      draft.levels.push_back(k.level);
      if (k.member) draft.members.push_back(*k.member);
    }
    draft.members = sorted_unique(draft.members);
    draft.levels = sorted_unique(draft.levels);
    draft.time.valid = sorted_unique(draft.times);
    bool forecast = reached_by_two_runs(records, draft);
    if (!forecast) {
      try {
        mix_forecasts(records, draft);
      } catch (const LayoutConflict&) {
        forecast = true;
      }
    }
    if (forecast) use_forecast_axes(records, draft);
  }
  // The variables of one forecast each share one time axis, the union of their valid
  // times: a cell of a time a variable has no record for holds fill values.
  std::vector<std::int64_t> shared;
  for (const Draft& draft : drafts) {
    if (!draft.time.mixed && !draft.time.forecast) {
      shared.insert(shared.end(), draft.time.valid.begin(), draft.time.valid.end());
    }
  }
  shared = sorted_unique(shared);
  std::vector<std::int64_t> all_times = shared;
  for (Draft& draft : drafts) {
    TimeAxis& axis = draft.time;
    if (!axis.mixed && !axis.forecast) axis.valid = shared;
    if (axis.mixed) all_times.insert(all_times.end(), axis.valid.begin(), axis.valid.end());
    if (axis.forecast) all_times.push_back(axis.reference.front() + axis.step.front());
  }
  return all_times;
}

// Each cell of (time or reference and step, member, level) takes one record.
std::vector<Placement> place_records(const std::vector<LayoutRecord>& records,
                                     const std::vector<Draft>& drafts) {
  std::vector<Placement> placements(records.size());
  for (std::size_t v = 0; v < drafts.size(); ++v) {
    const Draft& draft = drafts[v];
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>, std::size_t> cells;
    for (const std::size_t r : draft.records) {
      const FieldKeys& k = records[r].keys;
      Placement& place = placements[r];
      place.variable = v;
      if (draft.time.forecast) {
        place.time = index_in(draft.time.reference, k.reference_time);
        place.step = index_in(draft.time.step, time_of(k) - k.reference_time);
      } else {
        place.time = index_in(draft.time.valid, time_of(k));
      }
      place.member = k.member ? index_in(draft.members, *k.member) : 0;
      place.level = index_in(draft.levels, k.level);
      const auto [cell, added] =
          cells.try_emplace({place.time, place.step, place.member, place.level}, r);
      if (!added) {
        throw LayoutConflict(record_text(records[cell->second].number) + " and " +
                             record_text(records[r].number) +
                             " fill the same cell of one variable (same valid time, level and "
                             "member)");
      }
    }
  }
  return placements;
}

// The variables, on the time, member and level axes they share with others.
void add_variables(const std::vector<LayoutRecord>& records, const std::vector<Draft>& drafts,
                   Layout& layout) {
  for (const Draft& draft : drafts) {
    const LayoutRecord& first = records[draft.records.front()];
    LayoutVariable variable;
    variable.keys = first.keys;
    variable.split_by = draft.split_by;
    variable.grid = first.grid;
    variable.time = share_time(layout.times, draft.time);
    if (draft.has_member) {
      std::size_t m = 0;
      while (m < layout.members.size() && layout.members[m].values != draft.members) ++m;
      if (m == layout.members.size()) layout.members.push_back({"", draft.members});
      variable.member = m;
    }
    std::size_t l = 0;
    while (l < layout.levels.size() && (layout.levels[l].level_type != first.keys.level_type ||
                                        layout.levels[l].values != draft.levels)) {
      ++l;
    }
    if (l == layout.levels.size()) {
      layout.levels.push_back({"", first.keys.type_of_level, first.keys.level_type, draft.levels});
    }
    variable.level = l;
    layout.variables.push_back(variable);
  }
}

// Names the grids' coordinates (in the order of the variables that first use them), the
// time, member and level axes, then the variables.
void name_layout(const std::vector<GridShape>& shapes, Layout& layout) {
  UniqueNames names;
  layout.grids.resize(shapes.size());
  std::vector<std::size_t> grid_order;
  for (const LayoutVariable& variable : layout.variables) {
    const std::size_t g = variable.grid;
    if (std::find(grid_order.begin(), grid_order.end(), g) == grid_order.end()) {
      grid_order.push_back(g);
    }
  }
  for (const std::size_t g : grid_order) {
    GridNames& grid = layout.grids[g];
    grid.latitude = names.take("latitude");
    grid.longitude = names.take("longitude");
    if (shapes[g] == GridShape::projected) {
      grid.y = names.take("y");
      grid.x = names.take("x");
      grid.mapping = names.take("crs");
    } else if (shapes[g] == GridShape::points) {
      grid.values = names.take("values");
    }
  }
  for (TimeAxis& axis : layout.times) {
    axis.name = names.take("time");
    if (axis.mixed || axis.forecast) {
      axis.reference_name = names.take("forecast_reference_time");
      axis.step_name = names.take("step");
    }
  }
  for (MemberAxis& axis : layout.members) axis.name = names.take("number");
  for (LevelAxis& axis : layout.levels) axis.name = names.take(clean_name(axis.type_of_level));
  for (LayoutVariable& variable : layout.variables) {
    const FieldKeys& k = variable.keys;
    const std::string base = k.short_name.empty() || k.short_name == "unknown"
                                 ? "var" + std::to_string(k.parameter)
                                 : k.short_name;
    variable.name = names.take(clean_name(base));
  }
}

// Hours since the earliest time where every time and step is a whole hour, else seconds.
void set_time_units(const std::vector<std::int64_t>& all_times, Layout& layout) {
  if (!all_times.empty()) {
    layout.time_origin = *std::min_element(all_times.begin(), all_times.end());
  }
  bool hours = whole_hours(layout.time_origin);
  for (const TimeAxis& axis : layout.times) {
    for (const std::int64_t t : axis.valid) hours = hours && whole_hours(t);
    for (const std::int64_t t : axis.reference) hours = hours && whole_hours(t);
    for (const std::int64_t t : axis.step) hours = hours && whole_hours(t);
  }
  layout.time_scale = hours ? 3600 : 1;
  layout.time_units =
      std::string(hours ? "hours" : "seconds") + " since " + format_time(layout.time_origin);
}

}  // namespace

Layout plan_layout(const std::vector<LayoutRecord>& records, const std::vector<GridShape>& shapes) {
  std::vector<Draft> drafts = group_into_variables(records);
  const std::vector<std::int64_t> all_times = plan_time_axes(records, drafts);
  Layout layout;
  layout.placements = place_records(records, drafts);
  add_variables(records, drafts, layout);
  name_layout(shapes, layout);
  set_time_units(all_times, layout);
  return layout;
}

}  // namespace dovix
