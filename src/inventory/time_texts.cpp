/*
 * Puts the time fields of a PDS, and the ECMWF stream where there is one, into words on a stream.
 * PDStimes chooses the wording by time range and builds it from pieces that follow one another
 * without separators; two helpers write the opening piece that several ranges share. EC_ext reads
 * the PDS itself and leaves the punctuation around its text to the caller.
 */
#include "inventory/time_texts.h"

#include "grib/fields/pds_fields.h"
#include "inventory/parameter_names.h"

namespace dovix {

constexpr std::array<const char*, 8> units = {"min", "hr",     "d",      "mon",
                                              "yr",  "decade", "normal", "century"};

namespace {

// Time ranges 0, 1, 113, 114 and 118 start with this piece.
void analysis_or_forecast(std::FILE* out, int p1, const char* unit) {
  // P1 of 0 means an analysis: unit 1 gives "anl:" for 0 and "12hr fcst:" for 12.
  if (p1 == 0) {
    std::fputs("anl:", out);
  } else {
    std::fprintf(out, "%d%s fcst:", p1, unit);
  }
}

// Time ranges 123 and 124: an analysis, the start of the period when P1 gives one.
void analysis_with_start(std::FILE* out, int p1, const char* unit) {
  std::fputs("anl:", out);
  if (p1 != 0) std::fprintf(out, "start@ %d%s:", p1, unit);
}

}  // namespace

void PDStimes(std::FILE* out, int time_range, int p1, int p2, int time_unit) {
  // The range test keeps a unit code of 8 or more from indexing past the table; the number is then
  // printed without a suffix.
  const char* unit = time_unit >= 0 && time_unit < 8 ? units[time_unit] : "";
  switch (time_range) {
    case 0:
    case 1:
      analysis_or_forecast(out, p1, unit);
      break;
    case 2:
      std::fprintf(out, "valid %d-%d%s:", p1, p2, unit);
      break;
    case 3:
      std::fprintf(out, "%d-%d%s ave:", p1, p2, unit);
      break;
    case 4:
      std::fprintf(out, "%d-%d%s acc:", p1, p2, unit);
      break;
    case 5:
      std::fprintf(out, "%d-%d%s diff:", p1, p2, unit);
      break;
    // P1 of 1 and P2 of 44 give 1 * 256 + 44, printed as "300hr fcst:" for unit 1.
    case 10:
      // P1 and P2 form one 16-bit period; 0 is still a forecast.
      std::fprintf(out, "%d%s fcst:", p1 * 256 + p2, unit);
      break;
    case 51:
      std::fprintf(out, "anl:clim mean %d %d%s:", p1, p2, unit);
      break;
    case 113:
      // With P1 of 12, P2 of 6 and unit 1 the two pieces read "12hr fcst:ave@6hr:".
      analysis_or_forecast(out, p1, unit);
      std::fprintf(out, "ave@%d%s:", p2, unit);
      break;
    case 114:
      analysis_or_forecast(out, p1, unit);
      std::fprintf(out, "acc@%d%s:", p2, unit);
      break;
    case 115:
      std::fprintf(out, "ave of fcst:%d to %d%s:", p1, p2, unit);
      break;
    case 116:
      std::fprintf(out, "acc of fcst:%d to %d%s:", p1, p2, unit);
      break;
    case 118:
      analysis_or_forecast(out, p1, unit);
      std::fprintf(out, "var@%d%s:", p2, unit);
      break;
    case 123:
      analysis_with_start(out, p1, unit);
      std::fprintf(out, "ave@%d%s:", p2, unit);
      break;
    case 124:
      analysis_with_start(out, p1, unit);
      std::fprintf(out, "acc@%d%s:", p2, unit);
      break;
    default:
      std::fputs("time?:", out);
      break;
  }
}

void EC_ext(std::FILE* out, const unsigned char* pds, const char* prefix, const char* suffix) {
  // The length is tested before the stream is read, since a shorter PDS ends before octets 44 and
  // 45.
  if (pds_centre(pds) != ecmwf_centre || pds_length(pds) < 45) return;
  const char* text;
  switch (pds_ecmwf_stream(pds)) {
    case 1043:
      text = "mon mean";
      break;
    case 1070:
      text = "mon (co)var";
      break;
    case 1071:
      text = "mon mean from daily";
      break;
    // An unlisted stream still prints a text, so text is set on every path to the fprintf.
    default:
      text = "ECMWF stream?";
      break;
  }
  std::fprintf(out, "%s%s%s", prefix, text, suffix);
}

}  // namespace dovix
