// The grid and projection keys of -json against ecCodes (grib_get) on files of every grid
// family, and on quasi-regular lat/lon records built here: record by record, a key ecCodes
// leaves undefined is left out, MISSING (all ones in the octets) is null, and every other
// value is ecCodes' own.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

const char* const kKeys[] = {
    "gridType",
    "Ni",
    "Nj",
    "N",
    "latitudeOfFirstGridPointInDegrees",
    "longitudeOfFirstGridPointInDegrees",
    "latitudeOfLastGridPointInDegrees",
    "longitudeOfLastGridPointInDegrees",
    "iDirectionIncrementInDegrees",
    "jDirectionIncrementInDegrees",
    "latitudeOfSouthernPoleInDegrees",
    "longitudeOfSouthernPoleInDegrees",
    "angleOfRotationInDegrees",
    "orientationOfTheGridInDegrees",
    "DxInMetres",
    "DyInMetres",
    "LaDInDegrees",
    "Latin1InDegrees",
    "Latin2InDegrees",
    "projectionCentreFlag",
    "iScansNegatively",
    "jScansPositively",
    "jPointsAreConsecutive",
};
constexpr std::size_t kKeyCount = std::size(kKeys);

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, by);) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// One line of values a record, in the order of kKeys: doubles to 17 digits, "MISSING" and
// "not_found" as grib_get -f prints them.
std::vector<std::vector<std::string>> peer_records(const std::string& file) {
  std::string command = "grib_get -f -F %.17g -p ";
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (i) command += ',';
    command += kKeys[i];
  }
  command += " '" + file + "' 2>/dev/null";
  std::vector<std::vector<std::string>> records;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return records;
  std::string out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  pclose(pipe);
  for (const std::string& line : split(out, '\n')) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) fields.push_back(field);
    records.push_back(fields);
  }
  return records;
}

// The raw value of `key` in a flat JSON object line (a string keeps its quotes), or none.
std::optional<std::string> json_value(const std::string& line, const std::string& key) {
  for (const char* before : {"{", ","}) {
    const std::string tag = before + ("\"" + key + "\":");
    const std::size_t at = line.find(tag);
    if (at == std::string::npos) continue;
    const std::size_t start = at + tag.size();
    if (line[start] == '"') return line.substr(start, line.find('"', start + 1) - start + 1);
    return line.substr(start, line.find_first_of(",}", start) - start);
  }
  return std::nullopt;
}

// Whether dovix's `ours` is ecCodes' `theirs`: numbers by value (grib_get writes a double
// with no fraction as an integer), text as it stands.
bool same_value(const std::optional<std::string>& ours, const std::string& theirs) {
  if (theirs == "not_found") return !ours;
  if (!ours) return false;
  if (theirs == "MISSING") return *ours == "null";
  if (ours->front() == '"') return ours->substr(1, ours->size() - 2) == theirs;
  char* end = nullptr;
  const double mine = std::strtod(ours->c_str(), &end);
  if (end == ours->c_str() || *end != '\0') return false;
  char* their_end = nullptr;
  const double peer = std::strtod(theirs.c_str(), &their_end);
  return their_end != theirs.c_str() && *their_end == '\0' && mine == peer;
}

// Quasi-regular lat/lon records (no such file in the shared data): rows of 4, 8 and 4 points
// (or columns of those lengths), with the increments given (2.5 degrees or all ones) or not,
// and a regular grid whose given Di is all ones. ecCodes' increment is missing where its
// count is, whatever the resolution flag says.
Octets quasi_regular_latlon_records() {
  const std::vector<unsigned> rows = {4, 8, 4};
  struct Case {
    bool columns;
    unsigned flag;  // GDS octet 17
    unsigned di;    // octets 24-25
    bool quasi_regular;
  };
  const Case cases[] = {
      {false, 0x80, 2500, true}, {false, 0x80, 0xFFFF, true},  {false, 0x00, 0xFFFF, true},
      {true, 0x80, 2500, true},  {false, 0x80, 0xFFFF, false},
  };
  std::vector<Octets> records;
  for (const Case& c : cases) {
    GribRecord r = sample_record();
    Octets gds = latlon_gds(3, 3, 45000, 0, -45000, 315000, 2500, 2500);
    put_u8(gds, 17, c.flag);
    put_u16(gds, 24, c.di);
    r.gds = c.quasi_regular ? quasi_regular_gds(gds, rows, 0, c.columns) : gds;
    r.bds = make_bds(std::vector<std::uint64_t>(c.quasi_regular ? 16 : 9, 5), BdsFields{});
    records.push_back(r.bytes());
  }
  return concat(records);
}

TEST(GridKeysPeer, GridAndProjectionKeysMatchEcCodes) {
  if (std::system("command -v grib_get >/dev/null 2>&1") != 0) {
    DOVIX_PEER_MISSING("ecCodes' grib_get is not installed (Debian: libeccodes-tools)");
  }
  const std::filesystem::path data = shared_data_dir();
  if (!std::filesystem::exists(data / "generated" / "gg_reduced_n32.grb")) {
    DOVIX_PEER_MISSING("no shared data at " + data.string() + " (set DOVIX_SHARED_DIR)");
  }
  // Every file's records all have a GDS, so no key here makes ecCodes read past a record.
  const char* const files[] = {
      "generated/gg_reduced_n32.grb",                  // reduced Gaussian, PL list ends the GDS
      "real/ecmwf_reduced_gg.grib",                    // reduced Gaussian N48
      "generated/gg_regular_n32_model_levels_pv.grb",  // regular Gaussian, PV and no PL
      "generated/gg_regular_n80_pl.grb",
      "generated/rotated_ll_regional.grb",  // south pole at (-40, 10)
      "real/jswhit_rotated_ll.grib1",
      "generated/polar_stereo_north_grid27.grb",
      "generated/polar_stereo_south_grid28.grb",  // projection centre flag 128
      "real/jswhit_CMC_reg_WIND_ISBL_300_ps60km_2010052400_P012.grib",
      "generated/lambert_grid211.grb",
      "real/ecmwf_lambert_grid.grib",
      "generated/mercator_tropical.grb",
      "generated/ll_1deg_s2n_ecmwf_z500.grb",
      "generated/ll_increments_not_given.grb",  // increments from the corners
      "generated/ll_scanning_modes.grb",
  };
  TempDir dir;
  write_file(dir.file("quasi_regular_latlon.grb"), quasi_regular_latlon_records());
  std::vector<std::string> paths;
  for (const char* name : files) paths.push_back((data / name).string());
  paths.push_back(dir.file("quasi_regular_latlon.grb"));
  for (const std::string& file : paths) {
    const std::string name = std::filesystem::path(file).filename().string();
    const std::vector<std::vector<std::string>> theirs = peer_records(file);
    const ProgramResult r = run_dovix({file, "-json"});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    const std::vector<std::string> ours = split(r.out, '\n');
    ASSERT_FALSE(theirs.empty()) << name << ": grib_get listed no record";
    ASSERT_EQ(ours.size(), theirs.size()) << name;
    for (std::size_t k = 0; k < ours.size(); ++k) {
      SCOPED_TRACE(name + " record " + std::to_string(k + 1));
      ASSERT_EQ(theirs[k].size(), kKeyCount) << "grib_get printed something else";
      for (std::size_t i = 0; i < kKeyCount; ++i) {
        const std::optional<std::string> mine = json_value(ours[k], kKeys[i]);
        EXPECT_TRUE(same_value(mine, theirs[k][i]))
            << kKeys[i] << ": dovix " << mine.value_or("(left out)") << ", ecCodes "
            << theirs[k][i];
      }
    }
  }
}

}  // namespace
}  // namespace dovix::test
