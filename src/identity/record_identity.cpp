/*
 * Turns the header of one record into the flat, ordered list of keys that listings read.
 * record_identity drives it all: the helpers append to the RecordKeys it has just cleared, so the
 * order of the calls is the order of the list. One record_names call supplies the parameter, the
 * stepType and the typeOfLevel. The decoded local extension is used twice, first to choose the
 * step that sets the validity and then for its own keys, and one set of point counts serves both
 * the grid and the packing keys.
 */
#include "identity/record_identity.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "grib/fields/octets.h"
#include "grib/fields/pds_fields.h"
#include "identity/code_names.h"
#include "identity/key_groups.h"
#include "identity/local_extension.h"
#include "identity/parameter_identity.h"
#include "identity/time_keys.h"

namespace dovix {

namespace {

// A code without a name still gives a text key, holding its decimal digits, so readers find the
// same type either way. The name is kept as a view and must outlive `keys`; the digits are copied
// into one of its few own slots.
void add_name_or_decimal(RecordKeys& keys, std::string_view key, const char* name, int code) {
  if (name) {
    keys.add_text(key, name);
  } else {
    keys.add_decimal_text(key, code);
  }
}

// A MISSING level still makes an entry, of type missing, so a reader can tell it from a key the
// record does not have. add_optional does the opposite and leaves the key out.
void add_level(RecordKeys& keys, std::string_view key, const std::optional<int>& value) {
  if (value) {
    keys.add_integer(key, *value);
  } else {
    keys.add_missing(key);
  }
}

bool one_of(std::string_view value, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (value == name) return true;
  }
  return false;
}

// ECMWF's monthly and climate streams whose MARS step, and so the validity, is the start
// of the step range.
bool validity_at_start(const LocalExtension& local) {
  // All three codes are dereferenced below, so a record lacking one of them stops here and its
  // validity stays at the end step.
  if (local.layout != LocalExtension::Layout::ecmwf || !local.mars_stream || !local.mars_type ||
      !local.mars_class) {
    return false;
  }
  const char* s = mars_stream_or_null(*local.mars_stream);
  const char* t = mars_type_or_null(*local.mars_type);
  const char* c = mars_class_or_null(*local.mars_class);
  // A stream or type without a name can match none of the rules. A missing class name does not end
  // the test: it just counts as none of the classes listed below.
  if (!s || !t) return false;
  const std::string_view stream = s;
  const std::string_view type = t;
  const std::string_view cls = c ? c : "";
  const bool era15 = *local.mars_class == 3;
  if (stream == "msdc" && one_of(type, {"an", "fc"})) return true;
  if (stream == "mnth" && one_of(type, {"an", "ia", "ssd"})) return true;
  if (one_of(stream, {"edmm", "ewmm", "wamo"}) && type == "an") return true;
  // Forecasts of the listed classes keep the end step: stream mnth, type fc, class ea fails here,
  // matches neither rule below and returns false.
  if (one_of(stream, {"mnth", "edmm", "ewmm", "wamo"}) && type == "fc" &&
      !one_of(cls, {"em", "e2", "ea", "ep", "rd", "mc", "et", "l5"})) {
    return true;
  }
  if (stream == "moda" && one_of(type, {"an", "ssd"}) && era15) return true;
  if (one_of(stream, {"edmo", "ewmo", "wamd"}) && type == "an" && era15) return true;
  return false;
}

void add_time_keys(RecordKeys& keys, const unsigned char* pds, std::string_view step_type,
                   const LocalExtension& local) {
  const std::int64_t date =
      data_date(pds_century(pds), pds_year(pds), pds_month(pds), pds_day(pds));
  // pds[16] is octet 17, the minute: the array counts from 0 and the octets from 1.
  const std::int64_t time = data_time(pds_hour(pds), pds[16]);
  keys.add_integer("dataDate", date);
  keys.add_integer("dataTime", time);
  keys.add_integer("unitOfTimeRange", pds_time_unit(pds));
  keys.add_integer("P1", pds_p1(pds));
  keys.add_integer("P2", pds_p2(pds));
  keys.add_integer("timeRangeIndicator", pds_time_range(pds));
  keys.add_integer("numberIncludedInAverage", pds_number_averaged(pds));
  keys.add_integer("numberMissingFromAveragesOrAccumulations", pds_number_missing(pds));
  // Only the key gets the decimal digits. step_keys below still receives the empty step_type,
  // finds no step text for it and leaves has_step false, so such a record has no keys after
  // stepUnits here.
  if (step_type.empty()) {
    keys.add_decimal_text("stepType", pds_time_range(pds));
  } else {
    keys.add_text("stepType", step_type);
  }
  const StepKeys steps =
      step_keys(pds_time_unit(pds), pds_p1(pds), pds_p2(pds), pds_time_range(pds), step_type);
  keys.add_integer("stepUnits", steps.stepUnits);
  if (!steps.has_step) return;
  // Room for the longest case: two 64-bit numbers of 20 characters, the dash and the NUL make 42.
  // snprintf therefore never cuts the text, and n is its real length.
  char range[48];
  int n = 0;
  if (steps.range) {
    n = std::snprintf(range, sizeof range, "%lld-%lld", static_cast<long long>(steps.startStep),
                      static_cast<long long>(steps.endStep));
  } else {
    n = std::snprintf(range, sizeof range, "%lld", static_cast<long long>(steps.endStep));
  }
  // `range` dies with this function, so the text has to be copied; add_text would keep a view of
  // the dead buffer.
  keys.add_own_text("stepRange", std::string_view(range, static_cast<std::size_t>(n)));
  keys.add_integer("startStep", steps.startStep);
  keys.add_integer("endStep", steps.endStep);
  // The choice moves the date by the whole range: for 20200101 at 0 with steps 0-744 in hours, the
  // start gives 20200101 and the end, 31 days on, 20200201.
  const std::int64_t step = validity_at_start(local) ? steps.startStep : steps.endStep;
  // For a unit that validity() cannot add, both validity keys are left out together.
  if (const auto valid = validity(date, time, step, steps.stepUnits)) {
    keys.add_integer("validityDate", valid->date);
    keys.add_integer("validityTime", valid->time);
  }
}

void add_optional(RecordKeys& keys, std::string_view key, const std::optional<int>& value) {
  if (value) keys.add_integer(key, *value);
}

void add_local_keys(RecordKeys& keys, const LocalExtension& local) {
  add_optional(keys, "localDefinitionNumber", local.definition);
  if (local.layout == LocalExtension::Layout::ecmwf) {
    if (local.mars_class) {
      add_name_or_decimal(keys, "marsClass", mars_class_or_null(*local.mars_class),
                          *local.mars_class);
    }
    if (local.mars_type) {
      add_name_or_decimal(keys, "marsType", mars_type_or_null(*local.mars_type), *local.mars_type);
    }
    if (local.mars_stream) {
      add_name_or_decimal(keys, "marsStream", mars_stream_or_null(*local.mars_stream),
                          *local.mars_stream);
    }
    if (local.expver) {
      const auto& octets = *local.expver;
      // The text ends at the first NUL, or takes the whole array when there is none. The view
      // points into `local`, which the caller drops after the keys are made, hence the copy.
      const std::size_t n =
          static_cast<std::size_t>(std::find(octets.begin(), octets.end(), '\0') - octets.begin());
      keys.add_own_text("experimentVersionNumber", std::string_view(octets.data(), n));
    }
    add_optional(keys, "number", local.number);
    add_optional(keys, "perturbationNumber", local.perturbation);
    add_optional(keys, "numberOfForecastsInEnsemble", local.members);
  } else {
    // Any layout other than ECMWF's comes here, and only the fields that hold a value become keys.
    add_optional(keys, "type", local.ncep_type);
    add_optional(keys, "identificationNumber", local.identification);
    add_optional(keys, "productIdentifier", local.product);
    add_optional(keys, "spatialSmoothingOfProduct", local.smoothing);
  }
}

}  // namespace

void record_identity(const RecordSections& sections, const GridSize& grid, std::int64_t record,
                     std::int64_t offset, RecordKeys& keys) {
  // Lets one RecordKeys serve record after record, but Key pointers and own texts taken from the
  // previous record are no longer valid after this.
  keys.clear();
  const unsigned char* pds = sections.pds;
  const int centre = pds_centre(pds);
  keys.add_integer("record", record);
  keys.add_integer("offset", offset);
  keys.add_integer("totalLength", sections.record_length);
  keys.add_integer("editionNumber", sections.record[7]);
  add_name_or_decimal(keys, "centre", centre_abbreviation_or_null(centre), centre);
  keys.add_integer("subCentre", pds_subcentre(pds));
  keys.add_integer("table2Version", pds[3]);
  keys.add_integer("indicatorOfParameter", pds_parameter(pds));

  const RecordNames& names = record_names(pds);
  const std::string_view step_type = names.stepType;
  const ParameterIdentity& parameter = names.parameter;
  keys.add_integer("paramId", parameter.paramId);
  keys.add_text("shortName", parameter.shortName);
  keys.add_text("name", parameter.name);
  keys.add_text("units", parameter.units);
  keys.add_integer("generatingProcessIdentifier", pds_process(pds));
  keys.add_integer("gridDefinition", pds_grid_id(pds));

  const RecordLevel level = record_level(pds);
  // The centre goes along with the code because a centre can have its own table of level types.
  add_name_or_decimal(keys, "indicatorOfTypeOfLevel",
                      level_type_abbreviation_or_null(centre, level.type), level.type);
  keys.add_text("typeOfLevel", names.typeOfLevel);
  add_level(keys, "level", level.level);
  add_level(keys, "topLevel", level.top);
  add_level(keys, "bottomLevel", level.bottom);

  const LocalExtension local = local_extension(pds, sections.pds_length);
  add_time_keys(keys, pds, step_type, local);
  add_local_keys(keys, local);
  const PointCounts counts = point_counts(sections, grid);
  add_grid_keys(sections, counts, keys);
  add_packing_keys(sections, counts, keys);
}

}  // namespace dovix
