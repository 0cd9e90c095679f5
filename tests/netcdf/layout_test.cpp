// The layout rules of -netcdf: which records form a variable, the names, the time axis,
// the levels and members, and the records that cannot share one file.

#include "netcdf/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dovix {
namespace {

// Builds GRIB-like record keys in memory, hands them to plan_layout with the grid shapes, and
// checks the plan that comes back: variables with their names, axes, and the cell each record is
// placed in. Keys come from keys(), optionally refined by with(), and records_of() numbers them
// and ties them to a grid. Placements are looked up by record position, variables by the index a
// placement holds. Times are seconds since 1970 throughout, so steps are written as multiples of
// hour and dates as offsets from day0.
constexpr std::int64_t hour = 3600;
// 2017-01-01 00:00 UTC.
constexpr std::int64_t day0 = 1483228800;

// The step is in seconds and only shifts the valid time: reference day0 with step 6 * hour is
// valid at day0 + 21600. Centre and table version are the same for all, so two records differ only
// by the arguments given here. Level type 100 is a pressure level and any other value is named
// surface.
FieldKeys keys(const std::string& short_name, int parameter, int level_type, std::int64_t level,
               std::int64_t reference, std::int64_t step, std::optional<std::int64_t> member = {},
               const std::string& step_type = "instant") {
  FieldKeys k;
  k.centre = 98;
  k.table_version = 128;
  k.parameter = parameter;
  k.level_type = level_type;
  k.short_name = short_name;
  k.type_of_level = level_type == 100 ? "isobaricInhPa" : "surface";
  k.level = level;
  k.step_type = step_type;
  k.reference_time = reference;
  k.valid_time = reference + step;
  k.member = member;
  return k;
}

// `k` with the distinguishing keys of `values` (name, value); the others undefined.
FieldKeys with(FieldKeys k, const std::map<std::string, std::string>& values) {
  k.distinguishing = KeyValues{};
  // Walks the table of keys rather than the map, so that value k of the result belongs to
  // distinguishing_keys[k]. The same index is what key_index() returns and split_by holds. A name
  // that is not in the table is passed over without an error, so a misspelt key in a case would
  // leave it undefined.
  for (const DistinguishingKey& key : distinguishing_keys) {
    const auto found = values.find(key.name);
    k.distinguishing.add(found == values.end() ? std::nullopt
                                               : std::optional<std::string_view>(found->second));
  }
  return k;
}

// With no grids given, each record lies on grid 0. Otherwise the list must have an entry for each
// record, as it is read at the same index. Numbers start at 1, and these are the numbers a
// LayoutConflict message names.
std::vector<LayoutRecord> records_of(const std::vector<FieldKeys>& list,
                                     const std::vector<std::size_t>& grids = {}) {
  std::vector<LayoutRecord> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    out.push_back({list[i], grids.empty() ? 0 : grids[i], static_cast<std::int64_t>(i + 1)});
  }
  return out;
}

// One name for each variable, not for each record: three records that form one variable give a
// single entry.
std::vector<std::string> names(const Layout& layout) {
  std::vector<std::string> out;
  for (const LayoutVariable& v : layout.variables) out.push_back(v.name);
  return out;
}

TEST(NetcdfLayout, VariablesAndTheirNames) {
  // Shared by the cases, though only the one that lists grids {0, 1} puts a record on the second
  // shape.
  const std::vector<GridShape> two_grids{GridShape::rows, GridShape::rows};
  struct Case {
    std::string what;
    std::vector<FieldKeys> records;
    std::vector<std::size_t> grids;
    std::vector<std::string> names;  // in the order of first records
  };
  // Suffixes come from names already taken. Parameters 200 and 201 with shortName unknown become
  // var200 and var201, so the third record, whose shortName really is var200, has to become
  // var200_1. A variable called time yields to the time coordinate and becomes time_1. A slash or
  // blank turns into an underscore, and a leading minus gets one put before it.
  const std::vector<Case> cases = {
      {"levels and times of one parameter are one variable",
       {keys("t", 130, 100, 500, day0, 0), keys("t", 130, 100, 850, day0, 0),
        keys("t", 130, 100, 500, day0, 6 * hour)},
       {},
       {"t"}},
      {"two parameters",
       {keys("z", 129, 100, 500, day0, 0), keys("t", 130, 100, 500, day0, 0)},
       {},
       {"z", "t"}},
      {"one parameter on two grids: the second gets _1",
       {keys("tp", 228, 1, 0, day0, 12 * hour), keys("tp", 228, 1, 0, day0 - 24 * hour, 12 * hour)},
       {0, 1},
       {"tp", "tp_1"}},
      {"two kinds of step",
       {keys("2t", 167, 1, 0, day0, 6 * hour), keys("2t", 167, 1, 0, day0, 6 * hour, {}, "max")},
       {},
       {"2t", "2t_1"}},
      {"two level types",
       {keys("t", 130, 100, 500, day0, 0), keys("t", 130, 1, 0, day0, 0)},
       {},
       {"t", "t_1"}},
      {"members and a control without one",
       {keys("z", 129, 100, 500, day0, 0, 1), keys("z", 129, 100, 500, day0, 0)},
       {},
       {"z", "z_1"}},
      {"unknown shortNames by parameter, then made unique",
       {keys("unknown", 200, 1, 0, day0, 0), keys("unknown", 201, 1, 0, day0, 0),
        keys("var200", 202, 1, 0, day0, 0)},
       {},
       {"var200", "var201", "var200_1"}},
      {"names of coordinates and odd characters",
       {keys("time", 1, 1, 0, day0, 0), keys("a/b c", 2, 1, 0, day0, 0),
        keys("-x", 3, 1, 0, day0, 0)},
       {},
       {"time_1", "a_b_c", "_-x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = plan_layout(records_of(c.records, c.grids), two_grids);
    EXPECT_EQ(names(layout), c.names);
  }
}

TEST(NetcdfLayout, TimeLevelAndMemberAxes) {
  // Records in any order: the axes are sorted, each record placed by its values.
  const std::vector<FieldKeys> list = {
      keys("z", 129, 100, 850, day0, 12 * hour, 2), keys("z", 129, 100, 500, day0, 0, 1),
      keys("z", 129, 100, 500, day0, 12 * hour, 1), keys("z", 129, 100, 850, day0, 0, 2),
      keys("2t", 167, 1, 0, day0, 0, 1)};
  // The shapes list needs one entry, because records_of() without grids refers to grid 0 only.
  const Layout layout = plan_layout(records_of(list), {GridShape::rows});
  ASSERT_EQ(layout.variables.size(), 2u);
  // Variables stand in the order of their first records, so z is at 0 and 2t, the last record of
  // the list, at 1.
  const LayoutVariable& z = layout.variables[0];
  const LayoutVariable& t2 = layout.variables[1];
  EXPECT_EQ(layout.times[z.time].valid, (std::vector<std::int64_t>{day0, day0 + 12 * hour}));
  EXPECT_EQ(layout.times[z.time].name, "time");
  EXPECT_FALSE(layout.times[z.time].mixed);  // one forecast
  // The first record is at 850, yet 500 comes first: axis values are ascending, whatever the order
  // of the records. The level is an optional index into layout.levels, hence the dereference.
  EXPECT_EQ(layout.levels[*z.level].values, (std::vector<std::int64_t>{500, 850}));
  EXPECT_EQ(layout.levels[*z.level].name, "isobaricInhPa");
  EXPECT_TRUE(layout.levels[*z.level].dimension());
  EXPECT_EQ(layout.members[*z.member].values, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(layout.members[*z.member].name, "number");
  // 2t: one time, one level, one member: the time axis of z (its cell at +12 h stays
  // empty) and two scalar coordinates.
  EXPECT_EQ(t2.time, z.time);
  EXPECT_FALSE(layout.levels[*t2.level].dimension());
  EXPECT_EQ(layout.levels[*t2.level].name, "surface");
  // The member axis of 2t holds only 1 while that of z holds 1 and 2, so they are two axes, and
  // the name number is already taken by the first.
  EXPECT_EQ(layout.members[*t2.member].name, "number_1");
  // Each row is variable, time, member, level. The first record, z at 850 for +12 h and member 2,
  // has the second value on each axis and gives {0, 1, 1, 1}; the 2t record has one value on each
  // and gives {1, 0, 0, 0}.
  const std::vector<std::vector<std::int64_t>> placed = {
      {0, 1, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 0, 0}};
  for (std::size_t r = 0; r < placed.size(); ++r) {
    const Placement& p = layout.placements[r];
    EXPECT_EQ((std::vector<std::int64_t>{static_cast<std::int64_t>(p.variable), p.time, p.member,
                                         p.level}),
              placed[r])
        << "record " << r + 1;
  }
  // Valid times are day0 and day0 + 12 h, whole hours from the origin, so one unit is 3600
  // seconds.
  EXPECT_EQ(layout.time_units, "hours since 2017-01-01 00:00:00");
  EXPECT_EQ(layout.time_origin, day0);
  EXPECT_EQ(layout.time_scale, hour);
}

// The origin is the smallest valid time, not that of the first record: in the first case day0 + 6
// h comes first, but day0 - 24 h sets 2016-12-31. A single offset that is not a whole number of
// hours turns the units of the whole layout to seconds.
TEST(NetcdfLayout, TimeUnitsFromTheEarliestValidTime) {
  struct Case {
    std::vector<FieldKeys> records;
    std::string units;
  };
  const std::vector<Case> cases = {
      {{keys("t", 130, 1, 0, day0, 6 * hour), keys("t", 130, 1, 0, day0 - 24 * hour, 0)},
       "hours since 2016-12-31 00:00:00"},
      // A valid time 30 minutes past the hour: seconds.
      {{keys("t", 130, 1, 0, day0, 0), keys("t", 130, 1, 0, day0, 1800)},
       "seconds since 2017-01-01 00:00:00"},
      // Before 1970 and across a leap day.
      {{keys("t", 130, 1, 0, -86400 * 365 + 59 * 86400, 0)}, "hours since 1969-03-01 00:00:00"},
      {{keys("t", 130, 1, 0, day0 + (365 + 31 + 28) * 86400 * std::int64_t{1}, 0)},
       "hours since 2018-03-01 00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_layout(records_of(c.records), {GridShape::rows}).time_units, c.units);
  }
}

TEST(NetcdfLayout, ForecastReferenceTimeAndStepWhereForecastsMix) {
  // Two runs 12 h apart, steps 12 and 24: the valid time day0+24h is reached by both...
  // but in different members, so reference and step go along (time, number).
  const std::vector<FieldKeys> by_member = {keys("2t", 167, 1, 0, day0, 24 * hour, 1),
                                            keys("2t", 167, 1, 0, day0 + 12 * hour, 12 * hour, 2),
                                            keys("2t", 167, 1, 0, day0, 12 * hour, 1),
                                            keys("2t", 167, 1, 0, day0 + 12 * hour, 0, 2)};
  const Layout a = plan_layout(records_of(by_member), {GridShape::rows});
  const TimeAxis& ta = a.times[a.variables[0].time];
  // Two reference times with steps other than 0 make the axis mixed, since the valid time alone no
  // longer tells which run a field is from.
  ASSERT_TRUE(ta.mixed);
  EXPECT_TRUE(ta.by_member);
  EXPECT_EQ(ta.valid, (std::vector<std::int64_t>{day0 + 12 * hour, day0 + 24 * hour}));
  // (time, number): member 1 from the run at day0, member 2 from the run 12 h later.
  EXPECT_EQ(ta.reference,
            (std::vector<std::int64_t>{day0, day0 + 12 * hour, day0, day0 + 12 * hour}));
  // Same flattened (time, number) order as the references, member varying fastest. Reference plus
  // step gives the valid time back: 0 + 12 and 12 + 0 for +12 h, then 0 + 24 and 12 + 12 for +24
  // h.
  EXPECT_EQ(ta.step, (std::vector<std::int64_t>{12 * hour, 0, 24 * hour, 12 * hour}));
  EXPECT_EQ(ta.reference_name, "forecast_reference_time");
  EXPECT_EQ(ta.step_name, "step");

  // One run per valid time: along time.
  const std::vector<FieldKeys> by_time = {keys("t", 130, 1, 0, day0, 6 * hour),
                                          keys("t", 130, 1, 0, day0 + 12 * hour, 0)};
  const Layout b = plan_layout(records_of(by_time), {GridShape::rows});
  const TimeAxis& tb = b.times[0];
  EXPECT_TRUE(tb.mixed);
  EXPECT_FALSE(tb.by_member);
  // One entry for each valid time, with no member dimension: +6 h is day0 plus 6 h, and +12 h is
  // the later run at step 0.
  EXPECT_EQ(tb.reference, (std::vector<std::int64_t>{day0, day0 + 12 * hour}));
  EXPECT_EQ(tb.step, (std::vector<std::int64_t>{6 * hour, 0}));

  // Analyses of several dates, all step 0: the valid time says it all.
  const std::vector<FieldKeys> analyses = {keys("t", 130, 1, 0, day0, 0),
                                           keys("t", 130, 1, 0, day0 + 6 * hour, 0)};
  EXPECT_FALSE(plan_layout(records_of(analyses), {GridShape::rows}).times[0].mixed);
}

// Axes with equal values are shared even across grids: three variables on two grids need one time
// axis and one level axis. Coordinate names are unique within the file, so the second grid's
// latitude gets a suffix, while y, x and crs are still free for the projected grid.
TEST(NetcdfLayout, SharedAxesAndGridNames) {
  const std::vector<FieldKeys> list = {keys("z", 129, 100, 500, day0, 0),
                                       keys("t", 130, 100, 500, day0, 0),
                                       keys("u", 131, 100, 500, day0, 0)};
  const Layout layout =
      plan_layout(records_of(list, {0, 0, 1}), {GridShape::rows, GridShape::projected});
  EXPECT_EQ(layout.times.size(), 1u);
  EXPECT_EQ(layout.levels.size(), 1u);
  EXPECT_EQ(layout.grids[0].latitude, "latitude");
  EXPECT_EQ(layout.grids[0].longitude, "longitude");
  EXPECT_EQ(layout.grids[1].latitude, "latitude_1");
  EXPECT_EQ(layout.grids[1].y, "y");
  EXPECT_EQ(layout.grids[1].x, "x");
  EXPECT_EQ(layout.grids[1].mapping, "crs");
}

// When one valid time and member is reached from two runs, a single reference per time cannot
// describe it, so reference and step become dimensions of their own. On two levels the records
// would not collide, but the time would still have two references. Two references by two steps
// make four cells for three records; the later run at +24 h has none.
TEST(NetcdfLayout, ReferenceTimeAndStepDimensionsWhereRunsMeet) {
  struct Case {
    std::string what;
    std::vector<FieldKeys> records;
  };
  // Seasonal forecasts: the run of day0 at +24 h and the run 12 h later at +12 h are
  // valid at once, for one member or on two levels.
  const std::vector<Case> cases = {
      {"one member",
       {keys("2t", 167, 1, 0, day0, 24 * hour, 1),
        keys("2t", 167, 1, 0, day0 + 12 * hour, 12 * hour, 1),
        keys("2t", 167, 1, 0, day0, 12 * hour, 1)}},
      {"two levels",
       {keys("t", 130, 100, 500, day0, 24 * hour),
        keys("t", 130, 100, 850, day0 + 12 * hour, 12 * hour),
        keys("t", 130, 100, 500, day0, 12 * hour)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = plan_layout(records_of(c.records), {GridShape::rows});
    const TimeAxis& axis = layout.times[layout.variables[0].time];
    EXPECT_TRUE(axis.forecast);
    EXPECT_EQ(axis.reference, (std::vector<std::int64_t>{day0, day0 + 12 * hour}));
    EXPECT_EQ(axis.step, (std::vector<std::int64_t>{12 * hour, 24 * hour}));
    EXPECT_EQ(axis.reference_name, "forecast_reference_time");
    EXPECT_EQ(axis.step_name, "step");
    // (reference, step) of each record.
    const std::vector<std::vector<std::int64_t>> at = {{0, 1}, {1, 0}, {0, 0}};
    for (std::size_t r = 0; r < at.size(); ++r) {
      // On a forecast axis the placement's time counts along the references and its step along the
      // steps. The first record, from day0 at +24 h, is therefore at {0, 1}.
      EXPECT_EQ((std::vector<std::int64_t>{layout.placements[r].time, layout.placements[r].step}),
                at[r]);
    }
  }
}

// For an unknown name this records a failure without leaving the function, which a fatal assertion
// could not do here because the function returns a value. The count it then returns is one past
// the last valid index.
std::size_t key_index(const std::string& name) {
  for (std::size_t k = 0; k < distinguishing_key_count; ++k) {
    if (distinguishing_keys[k].name == name) return k;
  }
  ADD_FAILURE() << "no distinguishing key " << name;
  return distinguishing_key_count;
}

// Records that would fill one cell are parted by a key in which they differ, and each part becomes
// a variable with its own suffix. Parting is repeated within a part while records still collide
// there, so parts of one parameter can have different split_by lists.
TEST(NetcdfLayout, RecordsOfOneCellSplitTheirVariableByTheKeyThatTellsThemApart) {
  const FieldKeys t = keys("t", 130, 100, 500, day0, 0);
  const FieldKeys max = keys("mx2t", 201, 1, 0, day0, 24 * hour, {}, "max");
  // Without a validity time (a unit ecCodes cannot turn into seconds): at the reference time.
  FieldKeys no_end = keys("t", 130, 1, 0, day0, 0);
  no_end.valid_time.reset();
  struct Case {
    std::string what;
    std::vector<FieldKeys> records;
    std::vector<std::string> names;                  // of the records' variables, in order
    std::vector<std::vector<std::string>> split_by;  // of each record's variable
  };
  // An undefined key counts as different from a defined one: the record without marsClass parts
  // from the two with od, and those two then part by marsStream. In the case of three records with
  // two keys, records 1 and 2 first differ in marsStream, which leaves 1 and 3 together; these
  // part by timeRangeIndicator, while record 2, alone in its part, keeps just marsStream.
  const std::vector<Case> cases = {
      {"an analysis and an initialized analysis",
       {with(t, {{"timeRangeIndicator", "0"}}), with(t, {{"timeRangeIndicator", "1"}})},
       {"t", "t_1"},
       {{"timeRangeIndicator"}, {"timeRangeIndicator"}}},
      {"maxima over two periods ending at one time",
       {with(max, {{"timeRangeIndicator", "118"}, {"stepRange", "0-24"}}),
        with(max, {{"timeRangeIndicator", "118"}, {"stepRange", "6-24"}})},
       {"mx2t", "mx2t_1"},
       {{"stepRange"}, {"stepRange"}}},
      {"steps in two units without a validity time",
       {with(no_end, {{"stepRange", "2"}, {"unitOfTimeRange", "4"}}),
        with(no_end, {{"stepRange", "2"}, {"unitOfTimeRange", "5"}})},
       {"t", "t_1"},
       {{"unitOfTimeRange"}, {"unitOfTimeRange"}}},
      {"no step range: P1",
       {with(no_end, {{"P1", "0"}, {"P2", "6"}}), with(no_end, {{"P1", "6"}, {"P2", "6"}})},
       {"t", "t_1"},
       {{"P1"}, {"P1"}}},
      {"two models",
       {with(t, {{"generatingProcessIdentifier", "96"}}),
        with(t, {{"generatingProcessIdentifier", "81"}})},
       {"t", "t_1"},
       {{"generatingProcessIdentifier"}, {"generatingProcessIdentifier"}}},
      {"no local extension beside one, then two streams of it",
       {t, with(t, {{"marsClass", "od"}, {"marsStream", "mnth"}}),
        with(t, {{"marsClass", "od"}, {"marsStream", "oper"}})},
       {"t", "t_1", "t_2"},
       {{"marsClass"}, {"marsClass", "marsStream"}, {"marsClass", "marsStream"}}},
      {"two local definitions of one stream",
       {with(t, {{"marsStream", "oper"}, {"localDefinitionNumber", "1"}}),
        with(t, {{"marsStream", "oper"}, {"localDefinitionNumber", "2"}})},
       {"t", "t_1"},
       {{"localDefinitionNumber"}, {"localDefinitionNumber"}}},
      {"one field packed two ways",
       {with(t, {{"packingType", "grid_simple"}}), with(t, {{"packingType", "grid_ieee"}})},
       {"t", "t_1"},
       {{"packingType"}, {"packingType"}}},
      {"the key of the first two records of one cell, then again within each part",
       {with(t, {{"timeRangeIndicator", "0"}, {"marsStream", "oper"}}),
        with(t, {{"timeRangeIndicator", "0"}, {"marsStream", "enfo"}}),
        with(t, {{"timeRangeIndicator", "1"}, {"marsStream", "oper"}})},
       {"t", "t_1", "t_2"},
       {{"marsStream", "timeRangeIndicator"},
        {"marsStream"},
        {"marsStream", "timeRangeIndicator"}}},
      {"keys that differ where no cell is shared split nothing",
       {with(t, {{"packingType", "grid_simple"}}),
        with(keys("t", 130, 100, 850, day0, 0), {{"packingType", "grid_ieee"}})},
       {"t", "t"},
       {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = plan_layout(records_of(c.records), {GridShape::rows});
    // Fatal, because the loop below indexes the placements by record. The names and split_by lists
    // of a case must be as long as its records for the same reason.
    ASSERT_EQ(layout.placements.size(), c.names.size());
    for (std::size_t r = 0; r < c.names.size(); ++r) {
      // Found through the record's placement rather than by position, as two records may share a
      // variable, as in the last case, where both are in t.
      const LayoutVariable& v = layout.variables[layout.placements[r].variable];
      EXPECT_EQ(v.name, c.names[r]) << "record " << r + 1;
      std::vector<std::size_t> split_by;
      for (const std::string& name : c.split_by[r]) split_by.push_back(key_index(name));
      // Compared as lists, so the order of the keys counts too: marsStream comes before
      // timeRangeIndicator where the records were parted by it first.
      EXPECT_EQ(v.split_by, split_by) << "record " << r + 1;
      // A part has one value of each key it was split by: its first record's.
      for (const std::size_t k : v.split_by) {
        EXPECT_EQ(v.keys.distinguishing.value(k), c.records[r].distinguishing.value(k));
      }
    }
  }
}

// A collision that no key can resolve is an error. The first case has no distinguishing keys at
// all. In the second, record 2 can be parted from the others, but 1 and 3 agree in each key, so
// the message must name those two and not the first pair met.
TEST(NetcdfLayout, RecordsThatDoNotFit) {
  struct Case {
    std::string what;
    std::vector<FieldKeys> records;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"two records of one cell",
       {keys("t", 130, 100, 500, day0, 0), keys("t", 130, 100, 850, day0, 0),
        keys("t", 130, 100, 500, day0, 0)},
       "record 1 and record 3 fill the same cell of one variable (same valid time, level and "
       "member)"},
      {"two records of one cell that agree on every distinguishing key",
       {with(keys("t", 130, 100, 500, day0, 0), {{"timeRangeIndicator", "0"}, {"P1", "0"}}),
        with(keys("t", 130, 100, 500, day0, 0), {{"timeRangeIndicator", "1"}}),
        with(keys("t", 130, 100, 500, day0, 0), {{"timeRangeIndicator", "0"}, {"P1", "0"}})},
       "record 1 and record 3 fill the same cell of one variable (same valid time, level and "
       "member)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      plan_layout(records_of(c.records), {GridShape::rows});
      // Reached only if the plan was made without an exception. It does not end the test, so the
      // remaining cases still run.
      ADD_FAILURE() << "no conflict";
    } catch (const LayoutConflict& conflict) {
      // The whole text is compared, including the record numbers, which count from 1 as
      // records_of() set them.
      EXPECT_EQ(conflict.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace dovix
