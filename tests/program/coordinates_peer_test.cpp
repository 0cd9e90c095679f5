// -csv on the shared data against ecCodes' points (grib_get_data: latitude, longitude
// and value of each point in stored order). The lines -csv must print follow from those
// by the manual's rules.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

const std::filesystem::path kData = shared_data_dir() / "generated";

struct PeerPoint {
  double lat;
  double lon;
  std::string value;  // as -csv and -at print it: shortest single, empty when missing
};

// The shortest decimal that reads back to the same single, as the manual asks of values.
std::string shortest(float value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// ecCodes' points of record `record` (from 1) of `file`, in stored order.
std::vector<PeerPoint> peer_points(const std::string& file, int record) {
  std::vector<PeerPoint> points;
  const std::string command =
      "grib_get_data -m MISSING -L '%.17g %.17g' -F %.17g -w count=" + std::to_string(record) +
      " '" + file + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return points;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    double lat = 0;
    double lon = 0;
    char value[128];
    if (std::sscanf(line, "%lf %lf %127s", &lat, &lon, value) != 3) continue;  // the heading
    const std::string v = value;
    points.push_back(
        {lat, lon,
         v == "MISSING" ? "" : shortest(static_cast<float>(std::strtod(value, nullptr)))});
  }
  pclose(pipe);
  return points;
}

// Degrees as the manual has -csv print them: rounded to 6 decimals, trailing zeros and a
// trailing point dropped.
std::string six_decimals(double degrees) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", degrees);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// Whether `text` is `degrees` rounded. Gaussian latitudes may differ from ecCodes' by
// 6e-12 degrees, so on a half millionth either neighbour is right.
bool rounds_to(const std::string& text, double degrees) {
  return text == six_decimals(degrees - 1e-9) || text == six_decimals(degrees + 1e-9);
}

bool peers_missing(std::string& why) {
  if (std::system("command -v grib_get_data >/dev/null 2>&1") != 0) {
    why = "ecCodes' grib_get_data is not installed (Debian: libeccodes-tools)";
    return true;
  }
  if (!std::filesystem::exists(kData / "ll_scanning_modes.grb")) {
    why = "no shared data at " + kData.string() + " (set DOVIX_SHARED_DIR)";
    return true;
  }
  return false;
}

struct Record {
  const char* file;
  int record;
  const char* what;
};

TEST(CsvPeer, EveryLineIsEcCodesPointRoundedAndItsValue) {
  if (std::string why; peers_missing(why)) DOVIX_PEER_MISSING(why);
  const Record records[] = {
      {"ll_scanning_modes.grb", 1, "scan 0x00"},
      {"ll_scanning_modes.grb", 2, "scan 0x40, rows northwards"},
      {"ll_scanning_modes.grb", 3, "scan 0x80, points westwards"},
      {"ll_scanning_modes.grb", 4, "scan 0xC0"},
      {"ll_scanning_modes.grb", 5, "scan 0x20, the points of a column adjacent"},
      {"ll_scanning_modes.grb", 6, "scan 0x60"},
      {"ll_regional_signed_coords.grb", 1, "sub-area from 25W"},
      {"ll_regional_signed_coords.grb", 7, "global from 180W"},
      {"ll_increments_not_given.grb", 1, "no increments, 0 and 360 both columns"},
      {"ll_1deg_s2n_ecmwf_z500.grb", 1, "1 degree, south to north"},
      {"bitmap_ocean_sst_2p5deg.grb", 1, "land points missing"},
      {"gg_regular_n32_model_levels_pv.grb", 1, "regular Gaussian N32"},
      {"gg_reduced_n32.grb", 1, "reduced Gaussian N32, rows of 20 to 128 points"},
      {"lambert_grid211.grb", 1, "Lambert conformal"},
      {"polar_stereo_north_grid27.grb", 1, "polar stereographic, north"},
  };
  TempDir dir;
  const std::string dump = dir.file("dump");
  for (const Record& c : records) {
    const std::string file = (kData / c.file).string();
    SCOPED_TRACE(std::string(c.file) + " record " + std::to_string(c.record) + " (" + c.what + ")");
    const std::vector<PeerPoint> expected = peer_points(file, c.record);
    ASSERT_FALSE(expected.empty());
    const ProgramResult r = run_dovix({file, "-d", std::to_string(c.record), "-csv", "-o", dump});
    ASSERT_EQ(r.status, 0) << r.err;
    const Octets o = read_file(dump);
    const std::string text(o.begin(), o.end());
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos;
         from = end + 1) {
      lines.push_back(text.substr(from, end - from));
    }
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines[0], "lat,lon,value");
    std::size_t differing = 0;
    std::string first;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      const std::string& line = lines[n + 1];
      const PeerPoint& p = expected[n];
      const std::size_t comma1 = line.find(',');
      const std::size_t comma2 = line.find(',', comma1 + 1);
      const bool same = comma2 != std::string::npos && rounds_to(line.substr(0, comma1), p.lat) &&
                        rounds_to(line.substr(comma1 + 1, comma2 - comma1 - 1), p.lon) &&
                        line.substr(comma2 + 1) == p.value;
      if (!same && differing++ == 0) {
        first = "point " + std::to_string(n) + ": " + line + ", ecCodes " + six_decimals(p.lat) +
                "," + six_decimals(p.lon) + "," + p.value;
      }
    }
    EXPECT_EQ(differing, 0u) << differing << " of " << expected.size()
                             << " lines differ; the first at " << first;
  }
}

}  // namespace
}  // namespace dovix::test
