// The keys of record_identity against the rules of ecCodes' definitions: names from the
// concept files (the centre's own, the WMO master, then ECMWF's), the date and step
// arithmetic, the local extensions, and what bad octets give.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "identity/parameter_identity.h"
#include "identity/record_identity.h"
#include "identity/time_keys.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"

namespace dovix::test {
namespace {

// The cases fill this by position, so the order of the fields matters: centre, sub-centre, table,
// parameter, level type, level, time range, unit, P1, P2. Fields left off the end keep the
// defaults, which describe an ECMWF temperature at 1000 hPa with a zero step in hours.
struct Pds {
  int centre = 98, subcentre = 0, table = 128, parameter = 130;
  int level_type = 100, level = 1000;
  int time_range = 0, unit = 1, p1 = 0, p2 = 0;
};

// Writes the fields of `p` over a default PDS of `length` octets. The vector returned is longer
// than the PDS by the slack, so it can be passed straight to parameter_identity, but it must be
// cut back to `length` (as record_of does) before it becomes a section of a record.
Octets pds_octets(const Pds& p, int length = 28) {
  Octets pds = default_pds(length);
  put_u8(pds, 4, static_cast<unsigned>(p.table));
  put_u8(pds, 5, static_cast<unsigned>(p.centre));
  put_u8(pds, 9, static_cast<unsigned>(p.parameter));
  put_u8(pds, 10, static_cast<unsigned>(p.level_type));
  // Octets 11 and 12 are written as one 16-bit number. For a layer the high octet is the top and
  // the low one the bottom, so a level of 7 means top 0, bottom 7.
  put_u16(pds, 11, static_cast<unsigned>(p.level));
  put_u8(pds, 18, static_cast<unsigned>(p.unit));
  put_u8(pds, 19, static_cast<unsigned>(p.p1));
  put_u8(pds, 20, static_cast<unsigned>(p.p2));
  put_u8(pds, 21, static_cast<unsigned>(p.time_range));
  put_u8(pds, 26, static_cast<unsigned>(p.subcentre));
  pds.resize(static_cast<std::size_t>(length) + record_slack);  // the slack the loader leaves
  return pds;
}

// Sets the reference time yyyy-mm-dd hh:mm (PDS octets 13-17 and 25).
void set_date(Octets& pds, int year, int month, int day, int hour, int minute) {
  // The year of the century runs from 1 to 100, not from 0 to 99, hence the subtraction before
  // dividing. 2024 gives century 21 and year 24, while 2000 gives century 20 and year 100.
  put_u8(pds, 25, static_cast<unsigned>((year - 1) / 100 + 1));
  put_u8(pds, 13, static_cast<unsigned>((year - 1) % 100 + 1));
  put_u8(pds, 14, static_cast<unsigned>(month));
  put_u8(pds, 15, static_cast<unsigned>(day));
  put_u8(pds, 16, static_cast<unsigned>(hour));
  put_u8(pds, 17, static_cast<unsigned>(minute));
}

// A whole record around `pds` (its length from its octets 1-3 as GribRecord writes them).
struct Identified {
  // The record is declared before the keys and built in the initializer list, because the
  // constructor's body takes the sections from it to fill the keys.
  BufferedRecord record;
  RecordKeys keys;
  explicit Identified(const GribRecord& r) : record(r) {
    const RecordSections& s = record.sections;
    record_identity(s, grid_size(s, coded_values(s), 1, nullptr), 1, 0, keys);
  }
};

GribRecord record_of(Octets pds, std::size_t length) {
  GribRecord r = sample_record();
  // Drops the slack that pds_octets added. Left in, it would make the PDS longer than the case
  // asks for and shift the sections after it.
  pds.resize(length);
  r.pds = std::move(pds);
  return r;
}

// Names come from the PDS alone, so no record is built here. Several cases differ in one field
// only, to show what the choice depends on: WMO parameter 11 is "2t" at level type 105, level 2,
// and "t" on a pressure level; parameter 1 is "sp" at the surface and "pres" aloft.
TEST(Identity, ParametersAreNamedFromTheRecordsOwnTable) {
  struct Case {
    const char* what;
    Pds pds;
    const char* short_name;
    const char* name;
    const char* units;
    // For the tables other than 128 and 2 that have a name here, the number is the table times
    // 1000 plus the parameter: table 172, parameter 228 gives 172228. Table 128 leaves the table
    // out, so its parameter 130 is just 130. Table 2 parameters take the number of the matching
    // concept, as 11 at 2 m takes 167.
    std::int64_t param_id;
  };
  const Case cases[] = {
      {"ECMWF temperature", {98, 0, 128, 130, 100, 1000}, "t", "Temperature", "K", 130},
      {"C3S of NCEP through ECMWF's table",
       {7, 98, 128, 167, 1, 0},
       "2t",
       "2 metre temperature",
       "K",
       167},
      {"C3S of the UK Met Office", {74, 98, 128, 167, 1, 0}, "2t", "2 metre temperature", "K", 167},
      {"C3S of DWD", {78, 98, 128, 167, 1, 0}, "2t", "2 metre temperature", "K", 167},
      {"DWD hindcast mean of table 172",
       {78, 98, 172, 228, 1, 0},
       "tprate",
       "Mean total precipitation rate",
       "m s**-1",
       172228},
      {"ECMWF soil moisture layer 1",
       {98, 0, 128, 39, 112, 7},
       "swvl1",
       "Volumetric soil water layer 1",
       "m**3 m**-3",
       39},
      {"ECMWF soil moisture layer 4",
       {98, 0, 128, 42, 112, 7},
       "swvl4",
       "Volumetric soil water layer 4",
       "m**3 m**-3",
       42},
      {"ECMWF soil type", {98, 0, 128, 43, 1, 0}, "slt", "Soil type", "~", 43},
      {"ECMWF UV-B",
       {98, 0, 128, 57, 1, 0},
       "uvb",
       "Downward UV radiation at the surface",
       "J m**-2",
       57},
      {"ECMWF 6-hourly minimum",
       {98, 0, 128, 122, 1, 0},
       "mn2t6",
       "Minimum temperature at 2 metres in the last 6 hours",
       "K",
       122},
      {"ECMWF wave spectra",
       {98, 0, 140, 251, 102, 0},
       "2dfd",
       "2D wave spectra (single)",
       "m**2 s radian**-1",
       140251},
      {"CAMS CO2 respiration",
       {98, 0, 228, 82, 1, 0},
       "aco2rec",
       "Accumulated Carbon Dioxide Ecosystem Respiration",
       "kg m**-2",
       228082},
      {"another centre's table 128, no sub-centre 98",
       {9, 157, 128, 237, 1, 0},
       "swl4",
       "Soil wetness level 4",
       "m",
       237},
      {"NCEP table 129",
       {7, 0, 129, 11, 1, 0},
       "udvwgrd",
       "U component of divergent wind gradient",
       "m s**-1",
       129011},
      {"WMO precipitation at the surface",
       {7, 4, 2, 61, 1, 0},
       "tp",
       "Total Precipitation",
       "kg m**-2",
       228228},
      {"WMO temperature at 2 m", {7, 0, 2, 11, 105, 2}, "2t", "2 metre temperature", "K", 167},
      {"WMO temperature aloft", {74, 0, 2, 11, 100, 1000}, "t", "Temperature", "K", 130},
      // A tie of conditions goes to the master, which comes after the centre's own file.
      {"DWD mean sea level pressure",
       {78, 0, 2, 2, 102, 0},
       "msl",
       "Mean sea level pressure",
       "Pa",
       151},
      {"Melbourne pressure of table 2 aloft", {1, 0, 2, 1, 100, 500}, "pres", "Pressure", "Pa", 54},
      {"WMO pressure at the surface", {7, 0, 2, 1, 1, 0}, "sp", "Surface pressure", "Pa", 134},
      // Melbourne's entry that tests the parameter alone names it in any other table.
      {"Melbourne parameter 1 of table 128",
       {1, 0, 128, 1, 1, 0},
       "",
       "test",
       "(-1 to 1)",
       999999999},
      {"ECMWF parameter 0", {98, 0, 128, 0, 1, 0}, "unknown", "unknown", "unknown", 0},
      {"centre 0, table 0", {0, 0, 0, 11, 1, 0}, "unknown", "unknown", "unknown", 0},
      {"NCEP table 2 parameter without a WMO meaning",
       {7, 0, 2, 255, 1, 0},
       "unknown",
       "unknown",
       "unknown",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Octets pds = pds_octets(c.pds);
    const ParameterIdentity id = parameter_identity(pds.data());
    EXPECT_EQ(id.shortName, c.short_name);
    EXPECT_EQ(id.name, c.name);
    EXPECT_EQ(id.units, c.units);
    EXPECT_EQ(id.paramId, c.param_id);
  }
}

TEST(Identity, ACentresOwnEntryWinsWithMoreConditions) {
  // DWD's T_G tests the level type too; the master's t tests only table and parameter.
  const Octets pds = pds_octets({78, 0, 2, 11, 1, 0});
  // Both entries match this PDS. The count of conditions decides before the order of the files
  // does, so the master wins only when the counts are equal, as with the mean sea level pressure
  // case above.
  EXPECT_EQ(parameter_identity(pds.data()).shortName, "T_G");
}

// The date is ((century - 1) * 100 + year) * 10000 + month * 100 + day, with no check of ranges.
// Century 0, year 24 is year -76, and -760000 + 1018 gives -758982. A year of 255 counts as
// missing and leaves month and day, so August 1 is 801; with the day 255 as well, only the month 8
// is left.
TEST(Identity, DataDateAndTimeFollowTheOctetsUnchecked) {
  struct Case {
    int century, year, month, day;
    std::int64_t date;
  };
  const Case dates[] = {
      {21, 17, 10, 18, 20171018}, {20, 100, 1, 1, 20000101}, {21, 100, 1, 1, 21000101},
      {19, 100, 1, 1, 19000101},  {20, 0, 1, 1, 19000101},   {21, 255, 8, 255, 8},
      {21, 255, 8, 1, 801},       {21, 17, 0, 18, 20170018}, {0, 24, 10, 18, -758982},
      {1, 1, 10, 18, 11018},
  };
  for (const Case& c : dates) {
    EXPECT_EQ(data_date(c.century, c.year, c.month, c.day), c.date) << c.century << " " << c.year;
  }
  EXPECT_EQ(data_time(12, 0), 1200);
  EXPECT_EQ(data_time(6, 0), 600);
  EXPECT_EQ(data_time(0, 0), 0);
  // A missing hour gives noon and drops the minutes, even when these are given; a missing minute
  // counts as 0.
  EXPECT_EQ(data_time(255, 30), 1200);
  EXPECT_EQ(data_time(6, 255), 600);
  EXPECT_EQ(data_time(6, 30), 630);
}

TEST(Identity, OddDatesPassThroughTheDayNumbers) {
  // ecCodes' round trip through its day numbers, even with a zero step.
  const std::int64_t cases[][2] = {
      {20170018, 20161218}, {20171000, 20170930}, {-758982, -820728}, {10, 84},
      {20240229, 20240229}, {20231231, 20231231},
  };
  for (const auto& c : cases) {
    // The step is zero, so any change comes from turning the date into a day number and back.
    // Month 0 of 2017 becomes December 2016, and day 0 of October becomes 30 September; real dates
    // come back unchanged.
    EXPECT_EQ(validity(c[0], 1200, 0, 1)->date, c[1]) << c[0];
  }
}

// Follows P1, P2, the unit and the time range through to the step keys and the validity. The end
// of the step is what is added to the reference time: 6-12 hours after 12:00 gives 00:00 the next
// day. Time range 10 joins P1 and P2 into one 16-bit step, so 1 and 8 make 1 * 256 + 8 = 264
// hours, or 11 days. A time range without a known rule for its step keeps its step type but has
// neither range nor validity.
TEST(Identity, StepsAndValidityForEveryTimeUnitAndRange) {
  struct Case {
    int centre, unit, time_range, p1, p2;
    const char* step_type;
    std::optional<std::string> step_range;
    // This is the unit the step is given in, which need not be the unit in the PDS. Steps go to
    // hours when they come out whole: two half hours (unit 14) are "1" in unit 1. One to three
    // half hours do not, and become "2-6" quarter hours. The two numberings differ: PDS unit 13 is
    // a quarter hour, while a step unit of 13 counts seconds, so two quarter hours are "1800".
    int step_units;
    // Both are empty together. A step can exist without them, as for years, but none of the cases
    // has a validity without a step.
    std::optional<std::int64_t> date, time;
  };
  using std::nullopt;
  // Reference time 2024-01-15 12:00.
  const Case cases[] = {
      {7, 1, 0, 6, 0, "instant", "6", 1, 20240115, 1800},
      {7, 1, 4, 6, 12, "accum", "6-12", 1, 20240116, 0},
      {7, 1, 10, 1, 8, "instant", "264", 1, 20240126, 1200},
      {7, 1, 113, 0, 6, "avgfc", "0", 1, 20240115, 1200},
      {7, 1, 118, 6, 24, "max", "6-24", 1, 20240116, 1200},
      {7, 1, 123, 12, 24, "avgua", "12", 1, 20240116, 0},
      {7, 1, 0, 255, 255, "instant", "255", 1, 20240126, 300},
      {7, 1, 3, 6, 6, "avg", "6", 1, 20240115, 1800},
      {7, 2, 4, 1, 3, "accum", "24-72", 1, 20240118, 1200},
      // Months are 30 days: three after 15 January is 14 April.
      {7, 3, 0, 3, 0, "instant", "2160", 1, 20240414, 1200},
      {7, 3, 3, 1, 2, "avg", "720-1440", 1, 20240315, 1200},
      {7, 0, 0, 2, 0, "instant", "2", 0, 20240115, 1202},
      {7, 10, 4, 1, 3, "accum", "3-9", 1, 20240115, 2100},
      {7, 11, 0, 2, 0, "instant", "12", 1, 20240116, 0},
      {7, 12, 0, 2, 0, "instant", "24", 1, 20240116, 1200},
      {7, 13, 0, 2, 0, "instant", "1800", 13, 20240115, 1230},
      {7, 14, 0, 2, 0, "instant", "1", 1, 20240115, 1300},
      {7, 14, 4, 1, 3, "accum", "2-6", 14, 20240115, 1330},
      // Years and longer: a step, but no validity (ecCodes counts it backwards).
      {7, 4, 0, 2, 0, "instant", "2", 4, nullopt, nullopt},
      {7, 7, 0, 2, 0, "instant", "2", 7, nullopt, nullopt},
      // Seconds (254, taken as 15) cannot be converted to either list's unit.
      {7, 254, 0, 2, 0, "instant", nullopt, 15, nullopt, nullopt},
      {7, 100, 0, 2, 0, "instant", nullopt, 100, nullopt, nullopt},
      {7, 1, 51, 1, 2, "51", nullopt, 1, nullopt, nullopt},
      {7, 1, 114, 1, 2, "114", nullopt, 1, nullopt, nullopt},
      {7, 1, 120, 1, 2, "120", nullopt, 1, nullopt, nullopt},
      {7, 1, 2, 0, 6, "accum", "0-6", 1, 20240115, 1800},
      // ECMWF's own stepType file: 2 is its extremes, 120 rms, 14 instant.
      {98, 1, 2, 0, 6, "max", "0-6", 1, 20240115, 1800},
      {98, 1, 120, 0, 6, "rms", "0-6", 1, 20240115, 1800},
      {98, 1, 14, 6, 0, "instant", "6", 1, 20240115, 1800},
      {98, 1, 121, 0, 6, "sd", nullopt, 1, nullopt, nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "centre " << c.centre << " unit " << c.unit << " TR "
                                    << c.time_range << " P1 " << c.p1 << " P2 " << c.p2);
    Pds p{c.centre, 0, 128, 167, 1, 0, c.time_range, c.unit, c.p1, c.p2};
    if (c.centre != 98) p.table = 2;
    Octets pds = pds_octets(p);
    set_date(pds, 2024, 1, 15, 12, 0);
    const Identified id(record_of(pds, 28));
    EXPECT_EQ(id.keys.text("stepType"), c.step_type);
    // A step unit of 0 is a real result (minutes), so the fallback is -1 to keep an absent key
    // from passing for it.
    EXPECT_EQ(id.keys.integer("stepUnits", -1), c.step_units);
    const Key* range = id.keys.find("stepRange");
    // An absent key is the expected result for some cases. The assertion stops the test when
    // presence is wrong, and the check that follows keeps the null pointer of a rightly absent key
    // from being read.
    ASSERT_EQ(range != nullptr, c.step_range.has_value());
    if (range) {
      EXPECT_EQ(range->text, *c.step_range);
    }
    EXPECT_EQ(id.keys.find("startStep") != nullptr, c.step_range.has_value());
    const Key* date = id.keys.find("validityDate");
    const Key* time = id.keys.find("validityTime");
    ASSERT_EQ(date != nullptr, c.date.has_value());
    ASSERT_EQ(time != nullptr, c.time.has_value());
    if (date && time) {
      EXPECT_EQ(date->integer, *c.date);
      EXPECT_EQ(time->integer, *c.time);
    }
  }
}

TEST(Identity, ValidityCrossesTheYearAndTheMonthEnds) {
  EXPECT_EQ(validity(20231231, 1800, 12, 1)->date, 20240101);
  EXPECT_EQ(validity(20231231, 1800, 12, 1)->time, 600);
  EXPECT_EQ(validity(20240228, 0, 24, 1)->date, 20240229);
  EXPECT_EQ(validity(20230228, 0, 24, 1)->date, 20230301);
  // 750 hours are 31 days and 6 hours, which lead from 9 November past the end of a 30-day month
  // to 10 December at 06:00.
  EXPECT_EQ(validity(20151109, 0, 750, 1)->date, 20151210);
  EXPECT_EQ(validity(20151109, 0, 750, 1)->time, 600);
}

// The note's C3S record of the UK Met Office: ECMWF's layout because the sub-centre is
// 98, one 16-bit step under time range 10, seasonal member numbers of two octets.
TEST(Identity, AC3sRecordOfAnotherCentreReadsEcmwfsLocalDefinition) {
  // P1 = 2 and P2 = 232 joined under time range 10 are 2 * 256 + 232 = 744 hours, or 31 days,
  // which puts the validity on 1 February.
  Octets pds = pds_octets({74, 98, 128, 167, 1, 0, 10, 1, 2, 232}, 64);
  set_date(pds, 2016, 1, 1, 0, 0);
  const unsigned char local[] = {0x0C, 0x1F, 0x50, 0x04, 0xC5, '0',  '0',  '0',
                                 '1',  0x00, 0x00, 0x00, 0x0E, 0x00, 0x01, 0x00,
                                 0x03, 0x13, 0x81, 0x06, 0x00, 0x01, 0x00, 0x00};
  // The 24 octets fill PDS octets 41 to 64, up to the very end of the 64-octet PDS.
  for (int i = 0; i < 24; ++i) put_u8(pds, 41 + i, local[i]);
  const Identified id(record_of(pds, 64));
  EXPECT_EQ(id.keys.text("centre"), "egrr");
  EXPECT_EQ(id.keys.integer("subCentre"), 98);
  EXPECT_EQ(id.keys.text("shortName"), "2t");
  EXPECT_EQ(id.keys.text("stepRange"), "744");
  EXPECT_EQ(id.keys.integer("validityDate"), 20160201);
  EXPECT_EQ(id.keys.integer("validityTime"), 0);
  EXPECT_EQ(id.keys.integer("localDefinitionNumber"), 12);
  EXPECT_EQ(id.keys.text("marsClass"), "c3");
  EXPECT_EQ(id.keys.text("marsType"), "fcmean");
  EXPECT_EQ(id.keys.text("marsStream"), "msmm");
  EXPECT_EQ(id.keys.text("experimentVersionNumber"), "0001");
  // Zero is the value stored, so -1 as the fallback tells a member number of 0 from no number at
  // all.
  EXPECT_EQ(id.keys.integer("number", -1), 0);
  EXPECT_EQ(id.keys.integer("perturbationNumber", -1), 0);
  EXPECT_EQ(id.keys.integer("numberOfForecastsInEnsemble", -1), 0);
}

// An ENS member: 3-hour steps, ECMWF's max for time range 2, member 14 of 51.
TEST(Identity, AnEnsembleMemberHasItsNumberAndItsStepInHours) {
  // Unit 10 is three hours, so P1 = 248 and P2 = 250 are steps of 744 and 750 hours. Neither
  // product fits in one octet, so the conversion has to be done in a wider type.
  Octets pds = pds_octets({98, 0, 128, 122, 1, 0, 2, 10, 248, 250}, 60);
  set_date(pds, 2015, 11, 9, 0, 0);
  const unsigned char local[] = {0x1E, 0x01, 0x0B, 0x04, 0x0B, '0', '0', '0', '1', 0x0E, 0x33};
  for (int i = 0; i < 11; ++i) put_u8(pds, 41 + i, local[i]);
  const Identified id(record_of(pds, 60));
  EXPECT_EQ(id.keys.text("shortName"), "mn2t6");
  EXPECT_EQ(id.keys.text("stepType"), "max");
  EXPECT_EQ(id.keys.text("stepRange"), "744-750");
  EXPECT_EQ(id.keys.integer("startStep"), 744);
  EXPECT_EQ(id.keys.integer("endStep"), 750);
  EXPECT_EQ(id.keys.integer("stepUnits"), 1);
  EXPECT_EQ(id.keys.integer("validityDate"), 20151210);
  EXPECT_EQ(id.keys.integer("validityTime"), 600);
  EXPECT_EQ(id.keys.text("marsType"), "pf");
  EXPECT_EQ(id.keys.text("marsStream"), "enfo");
  EXPECT_EQ(id.keys.integer("number"), 14);
  EXPECT_EQ(id.keys.integer("numberOfForecastsInEnsemble"), 51);
}

// `number` of the seasonal and ocean definitions. Definition 15 makes it an alias of its
// two-octet perturbation number (local.98.15.def: octets 50-51, the ensemble size in
// 56-57); definition 4 has no alias of its own and takes the one of its stream and type's
// mars/grib.<stream>.<type>.def when that names perturbationNumber (enfo pf, seas ff; not
// oper fc nor seas pf). `number` stands just before perturbationNumber, as for definition 1.
TEST(Identity, EnsembleNumberOfTheSeasonalAndOceanDefinitions) {
  struct Case {
    const char* what;
    int definition, type, stream, length;
    // 300 does not fit in one octet, so the cases with it fail if only octet 50 is read: the high
    // octet of 300 alone is 1.
    unsigned perturbation;
    // Whether `number` must be present. perturbationNumber is expected in each case, with or
    // without it.
    bool number;
    // Empty for definition 4, where no ensemble size is expected.
    std::optional<int> members;
  };
  const Case cases[] = {
      {"15 seas fc", 15, 9, 1090, 60, 7, true, 51},
      {"15, two octets", 15, 9, 1090, 60, 300, true, 51},
      {"4 enfo pf", 4, 11, 1035, 116, 7, true, std::nullopt},
      {"4 seas ff, two octets", 4, 25, 1090, 116, 300, true, std::nullopt},
      {"4 oper fc", 4, 9, 1025, 116, 7, false, std::nullopt},
      {"4 seas pf", 4, 11, 1090, 116, 9, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Octets pds = pds_octets({98, 0, 128, 130, 100, 500}, c.length);
    put_u8(pds, 41, static_cast<unsigned>(c.definition));
    put_u8(pds, 42, 1);  // class od
    put_u8(pds, 43, static_cast<unsigned>(c.type));
    put_u16(pds, 44, static_cast<unsigned>(c.stream));
    // The experiment version is four characters, "0001", in octets 46 to 49, not a binary number.
    for (int i = 0; i < 4; ++i) put_u8(pds, 46 + i, i < 3 ? '0' : '1');
    // The width of the member number follows from the definition and, in definition 4, from the
    // stream: among these cases, stream 1090 has two octets and the others one.
    const bool two_octets = c.definition == 15 || c.stream == 1090;
    if (two_octets) {
      put_u16(pds, 50, c.perturbation);
    } else {
      put_u8(pds, 50, c.perturbation);
    }
    if (c.definition == 15) {
      put_u16(pds, 52, 5);  // system
      put_u16(pds, 54, 1);  // method
      put_u16(pds, 56, 51);
    }
    const Identified id(record_of(pds, static_cast<std::size_t>(c.length)));
    EXPECT_EQ(id.keys.integer("localDefinitionNumber"), c.definition);
    EXPECT_EQ(id.keys.integer("perturbationNumber", -1), c.perturbation);
    ASSERT_EQ(id.keys.find("number") != nullptr, c.number);
    if (c.number) {
      EXPECT_EQ(id.keys.find("number")->type, Key::Type::integer);
      EXPECT_EQ(id.keys.integer("number", -1), c.perturbation);
      // The keys lie next to each other in the order they were added, so comparing the pointers
      // checks that order as well as the presence of both.
      EXPECT_EQ(id.keys.find("number") + 1, id.keys.find("perturbationNumber"));
    }
    EXPECT_EQ(id.keys.find("numberOfForecastsInEnsemble") != nullptr, c.members.has_value());
    if (c.members) {
      EXPECT_EQ(id.keys.integer("numberOfForecastsInEnsemble", -1), *c.members);
    }
  }
}

TEST(Identity, ALocalExtensionGivesOnlyTheKeysInsideThePds) {
  // The octets after a PDS are the GDS's: nothing of a local extension may come from them.
  struct Case {
    const char* what;
    int length;
    // A key appears only if all its octets are inside the PDS. The stream ends at octet 45 and the
    // version at octet 49, so a length of 45 keeps the first and loses the second. The member and
    // the ensemble size come after 49, so they need the longest case.
    bool definition, mars, expver, number;
  };
  const Case cases[] = {
      {"a PDS of 28 octets", 28, false, false, false, false},
      {"a PDS of exactly 40", 40, false, false, false, false},
      {"cut after the stream", 45, true, true, false, false},
      {"cut before the member", 49, true, true, true, false},
      {"the whole definition", 52, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Octets pds = pds_octets({98, 0, 128, 130, 100, 500}, c.length);
    const unsigned char local[] = {0x1E, 0x01, 0x0B, 0x04, 0x0B, '0', '0', '0', '1', 0x0E, 0x33};
    // Stops at the PDS's last octet, so a short case holds only the start of the definition and
    // the slack behind it stays as it was.
    for (int i = 0; i < 11 && 41 + i <= c.length; ++i) put_u8(pds, 41 + i, local[i]);
    GribRecord r = record_of(pds, static_cast<std::size_t>(c.length));
    r.gds = latlon_gds(144, 73);
    // Puts a definition number where an overrun would look for one. With a PDS of 28 octets, what
    // would be its octet 41 is octet 13 of the GDS, so reading on without checking the length
    // would find 0x1E there and report a local definition.
    for (int octet = 11; octet <= 27; ++octet) put_u8(*r.gds, octet, 0x1E);
    const Identified id(r);
    EXPECT_EQ(id.keys.find("localDefinitionNumber") != nullptr, c.definition);
    EXPECT_EQ(id.keys.find("marsClass") != nullptr, c.mars);
    EXPECT_EQ(id.keys.find("marsStream") != nullptr, c.mars);
    EXPECT_EQ(id.keys.find("experimentVersionNumber") != nullptr, c.expver);
    EXPECT_EQ(id.keys.find("number") != nullptr, c.number);
    EXPECT_EQ(id.keys.find("numberOfForecastsInEnsemble") != nullptr, c.number);
    if (c.mars) {
      EXPECT_EQ(id.keys.text("marsStream"), "enfo");
    }
  }
}

// The extension starts at the same octet 41 as ECMWF's, but for centre 7 with sub-centre 2 its
// octets are read by another layout. Five octets from 41 need a PDS of 45.
TEST(Identity, NcepsEnsembleExtensionHasItsOwnKeys) {
  Octets pds = pds_octets({7, 2, 2, 11, 100, 500}, 45);
  const unsigned char local[] = {1, 3, 7, 1, 0};
  for (int i = 0; i < 5; ++i) put_u8(pds, 41 + i, local[i]);
  const Identified id(record_of(pds, 45));
  EXPECT_EQ(id.keys.integer("localDefinitionNumber"), 1);
  EXPECT_EQ(id.keys.integer("type"), 3);
  EXPECT_EQ(id.keys.integer("identificationNumber"), 7);
  EXPECT_EQ(id.keys.integer("productIdentifier"), 1);
  EXPECT_EQ(id.keys.integer("spatialSmoothingOfProduct"), 0);
  // The ECMWF keys must stay out, even though the octets for a class and a type are there.
  EXPECT_EQ(id.keys.find("number"), nullptr);
  EXPECT_EQ(id.keys.find("marsClass"), nullptr);
}

TEST(Identity, LayersAndMissingLevels) {
  struct Case {
    int type, octets;
    // Empty means the key is present but missing, not that it is left out.
    std::optional<std::int64_t> level, top, bottom;
    const char* type_of_level;
    const char* indicator;
  };
  // For a layer, `level` repeats the top: 0x64FF has top 100 and a missing bottom of 255, and the
  // level is still 100. For a single level the two octets are one number, so only 0xFFFF is
  // missing, and level, top and bottom go missing together. Types without a short name of their
  // own give their number as text in the indicator.
  const Case cases[] = {
      {112, 0x0007, 0, 0, 7, "depthBelowLandLayer", "sfc"},
      {112, 0x64FF, 100, 100, std::nullopt, "depthBelowLandLayer", "sfc"},
      {100, 500, 500, 500, 500, "isobaricInhPa", "pl"},
      {100, 0xFFFF, std::nullopt, std::nullopt, std::nullopt, "isobaricInhPa", "pl"},
      {105, 2, 2, 2, 2, "heightAboveGround", "sfc"},
      {107, 9950, 9950, 9950, 9950, "sigma", "107"},
      {114, 0xAF7D, 175, 175, 125, "thetaLayer", "114"},
      {211, 0, 0, 0, 0, "oceanWave", "211"},
      {119, 0, 0, 0, 0, "unknown", "119"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const Identified id(record_of(pds_octets({7, 0, 2, 11, c.type, c.octets}), 28));
    auto level = [&](const char* key) -> std::optional<std::int64_t> {
      const Key* k = id.keys.find(key);
      // An absent key would also come back empty and so look like a missing level; this check
      // makes it fail by name.
      EXPECT_NE(k, nullptr) << key;
      if (!k || k->type == Key::Type::missing) return std::nullopt;
      return k->integer;
    };
    EXPECT_EQ(level("level"), c.level);
    EXPECT_EQ(level("topLevel"), c.top);
    EXPECT_EQ(level("bottomLevel"), c.bottom);
    EXPECT_EQ(id.keys.text("typeOfLevel"), c.type_of_level);
    EXPECT_EQ(id.keys.text("indicatorOfTypeOfLevel"), c.indicator);
  }
}

}  // namespace
}  // namespace dovix::test
