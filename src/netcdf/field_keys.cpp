#include "netcdf/field_keys.h"

#include <string>

#include "grib/fields/bds_fields.h"
#include "grib/fields/pds_fields.h"

namespace dovix {

namespace {

// Seconds of the GRIB1 time units of PDS octet 18; 0 where a unit has no fixed length.
std::int64_t seconds_of_unit(int unit) {
  switch (unit) {
    case 0:
      return 60;
    case 1:
      return 3600;
    case 2:
      return 86400;
    case 10:
      return 10800;
    case 11:
      return 21600;
    case 12:
      return 43200;
    case 13:
      return 900;
    case 14:
      return 1800;
    case 254:
      return 1;
    default:
      return 0;
  }
}

bool layer_type(int type) {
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

const char* type_of_level(int type) {
  switch (type) {
    case 1:
      return "surface";
    case 2:
      return "cloudBase";
    case 3:
      return "cloudTop";
    case 4:
      return "isothermZero";
    case 5:
      return "adiabaticCondensation";
    case 6:
      return "maxWind";
    case 7:
      return "tropopause";
    case 8:
      return "nominalTop";
    case 9:
      return "seaBottom";
    case 100:
      return "isobaricInhPa";
    case 101:
      return "isobaricLayer";
    case 102:
      return "meanSea";
    case 103:
      return "heightAboveSea";
    case 104:
      return "heightAboveSeaLayer";
    case 105:
      return "heightAboveGround";
    case 106:
      return "heightAboveGroundLayer";
    case 107:
      return "sigma";
    case 108:
      return "sigmaLayer";
    case 109:
      return "hybrid";
    case 110:
      return "hybridLayer";
    case 111:
      return "depthBelowLand";
    case 112:
      return "depthBelowLandLayer";
    case 113:
      return "theta";
    case 114:
      return "thetaLayer";
    case 115:
      return "pressureFromGround";
    case 116:
      return "pressureFromGroundLayer";
    case 117:
      return "potentialVorticity";
    case 160:
      return "depthBelowSea";
    case 200:
      return "entireAtmosphere";
    case 201:
      return "entireOcean";
    case 210:
      return "isobaricInPa";
    default:
      return "unknown";
  }
}

std::string step_type(int range, int centre) {
  switch (range) {
    case 0:
    case 1:
    case 10:
      return "instant";
    case 2:
      return centre == 98 ? "max" : "accum";
    case 3:
      return "avg";
    case 4:
      return "accum";
    case 5:
      return "diff";
    case 113:
      return "avgfc";
    case 118:
      return "max";
    case 119:
      return "min";
    case 123:
      return "avgua";
    case 124:
      return "avgia";
    default:
      return std::to_string(range);
  }
}

std::string packing_type(const unsigned char* bds, bool gds_harmonics) {
  const int flags = bds[3];
  if (gds_harmonics || (flags & 0x80))
    return (flags & 0x40) ? "spectral_complex" : "spectral_simple";
  if (flags & 0x40) return "grid_second_order";
  return "grid_simple";
}

// The ensemble member of an ECMWF local definition that names one (octet 50; octets 50-51
// for the seasonal means of definitions 12 and 16).
std::optional<std::int64_t> ecmwf_member(const unsigned char* pds, std::int64_t length) {
  if (length < 51) return std::nullopt;
  const bool ecmwf = pds_centre(pds) == 98 || pds_subcentre(pds) == 98;
  if (!ecmwf) return std::nullopt;
  switch (pds[40]) {
    case 1:
    case 2:
    case 5:
    case 13:
    case 14:
    case 18:
    case 26:
    case 30:
    case 36:
      return pds[49];
    case 12:
    case 16:
      return pds[49] << 8 | pds[50];
    default:
      return std::nullopt;
  }
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Months outside 1-12 carry into the year first.
  const std::int64_t months = year * 12 + (month - 1);
  std::int64_t y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  const std::int64_t m = months - y * 12 + 1;
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

FieldKeys field_keys(const RecordSections& sections) {
  const unsigned char* pds = sections.pds;
  FieldKeys keys;
  keys.centre = pds_centre(pds);
  keys.sub_centre = pds_subcentre(pds);
  keys.table_version = pds[3];
  keys.parameter = pds_parameter(pds);
  keys.level_type = pds_level_type(pds);
  keys.short_name = "var" + std::to_string(keys.parameter);
  keys.name = "unknown";
  keys.units = "unknown";
  keys.type_of_level = type_of_level(keys.level_type);
  keys.level = layer_type(keys.level_type) ? pds_level_octet11(pds) : pds_level_value(pds);
  const int range = pds_time_range(pds);
  keys.step_type = step_type(range, keys.centre);
  const bool harmonics = sections.gds && sections.gds[5] >= 50 && sections.gds[5] <= 80;
  keys.packing_type = packing_type(sections.bds, harmonics);

  const int century_year = pds_year(pds);
  const std::int64_t year = (pds_century(pds) - 1) * 100 + century_year;
  const int hour = pds_hour(pds) == 255 ? 12 : pds_hour(pds);
  const int minute = pds[16] == 255 ? 0 : pds[16];
  keys.reference_time =
      days_from_civil(year, pds_month(pds), pds_day(pds)) * 86400 + hour * 3600 + minute * 60;

  const std::int64_t unit = seconds_of_unit(pds_time_unit(pds));
  std::int64_t end = pds_p1(pds);
  if (range == 10) {
    end = pds_p1(pds) * 256 + pds_p2(pds);
  } else if (keys.step_type != "instant" && keys.step_type != "avgfc" &&
             keys.step_type != "avgua" && keys.step_type != "avgia" &&
             !(keys.step_type == "accum" && range == 0)) {
    end = pds_p2(pds);
  }
  if (unit > 0) keys.valid_time = keys.reference_time + end * unit;
  keys.member = ecmwf_member(pds, sections.pds_length);
  return keys;
}

}  // namespace dovix
