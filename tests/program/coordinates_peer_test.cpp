// -csv and -at on the shared data against ecCodes' points (grib_get_data: latitude,
// longitude and value of each point in stored order). The lines -csv must print follow
// from those by the manual's rules; the point -at must pick is the great-circle nearest
// of them, found by a search over every point.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <numbers>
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

constexpr double radians = std::numbers::pi / 180.0;

// The haversine term, which grows with the great-circle distance.
double haversine(double lat0, double lon0, double lat, double lon) {
  const double s_lat = std::sin((lat - lat0) * radians / 2);
  const double s_lon = std::sin((lon - lon0) * radians / 2);
  return s_lat * s_lat + std::cos(lat0 * radians) * std::cos(lat * radians) * s_lon * s_lon;
}

double kilometres(double h) {
  return 2 * 6367.47 * std::asin(std::sqrt(h));
}

// Whether a place lies in the area ecCodes' points span, half a step around them: the
// latitudes from the southernmost row to the northernmost (to a pole within a step and a
// half of it), and the longitudes but the widest gap between them, less half a step at each
// side.
bool in_points_area(const std::vector<PeerPoint>& points, double lat0, double lon0) {
  std::vector<double> lats;
  std::vector<double> lons;
  for (const PeerPoint& p : points) {
    lats.push_back(std::round(p.lat * 1e6) / 1e6);
    lons.push_back(std::round(std::fmod(std::fmod(p.lon, 360.0) + 360.0, 360.0) * 1e6) / 1e6);
  }
  auto distinct = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  distinct(lats);
  distinct(lons);
  double lat_step = 0;
  for (std::size_t k = 1; k < lats.size(); ++k)
    lat_step = std::max(lat_step, lats[k] - lats[k - 1]);
  double low = lats.front() - lat_step / 2;
  double high = lats.back() + lat_step / 2;
  if (lats.back() + 1.5 * lat_step >= 90) high = 90;
  if (lats.front() - 1.5 * lat_step <= -90) low = -90;
  if (lat0 < low - 1e-9 || lat0 > high + 1e-9) return false;
  if (std::fabs(lat0) == 90 || lons.size() < 2) return true;
  // The widest gap between neighbouring longitudes, the one across 360 among them, and the
  // widest of the others: the step.
  std::vector<std::pair<double, double>> gaps = {{lons.front() + 360 - lons.back(), lons.back()}};
  for (std::size_t k = 1; k < lons.size(); ++k)
    gaps.push_back({lons[k] - lons[k - 1], lons[k - 1]});
  std::sort(gaps.begin(), gaps.end());
  const double gap = gaps.back().first;
  const double gap_from = gaps.back().second;
  const double step = gaps[gaps.size() - 2].first;
  if (gap <= 1.5 * step) return true;  // every longitude
  const double into_gap = std::fmod(std::fmod(lon0 - gap_from, 360.0) + 360.0, 360.0);
  return into_gap <= step / 2 + 1e-9 || into_gap >= gap - step / 2 - 1e-9;
}

TEST(ValueAtPlacePeer, TheGreatCircleNearestOfEcCodesPoints) {
  if (std::string why; peers_missing(why)) DOVIX_PEER_MISSING(why);
  const Record grids[] = {
      {"gg_reduced_n32.grb", 1, "reduced Gaussian N32"},
      {"gg_regular_n32_model_levels_pv.grb", 1, "regular Gaussian N32"},
      {"gg_regular_n48_cdo_steps.grb", 1, "regular Gaussian N48"},
      {"ll_2p5deg_n2s_ncep_tmp500.grb", 1, "2.5 degrees, pole rows"},
      {"ll_1deg_s2n_ecmwf_z500.grb", 1, "1 degree, south to north"},
      {"ll_scanning_modes.grb", 5, "scan 0x20"},
      {"ll_regional_signed_coords.grb", 1, "sub-area from 25W to 45E"},
      {"ll_regional_signed_coords.grb", 7, "global from 180W"},
      {"ll_increments_not_given.grb", 1, "0 and 360 both columns"},
      {"bitmap_ocean_sst_2p5deg.grb", 1, "land points missing"},
  };
  // High latitudes, where a row's longitudes crowd together; the date line; the poles.
  const char* places[] = {
      "80.7,13.7",  "-80.7,193.3",   "87.5,100.2",  "-88.9,-30.4", "89.99,0.5",
      "90,-45",     "-90,17",        "75.3,187.6",  "71.3,170.1",  "-66.6,-97.2",
      "0.3,179.99", "-12.4,-179.96", "45.2,359.97", "33.3,540.4",  "52.5,-1.3",
  };
  TempDir dir;
  for (const Record& g : grids) {
    const std::string file = (kData / g.file).string();
    SCOPED_TRACE(std::string(g.file) + " record " + std::to_string(g.record) + " (" + g.what + ")");
    const std::vector<PeerPoint> points = peer_points(file, g.record);
    ASSERT_FALSE(points.empty());
    // -d also writes the record's dump, to a file of the test's own.
    std::vector<std::string> args = {file, "-d", std::to_string(g.record), "-o", dir.file("dump")};
    for (const char* place : places) {
      args.push_back("-at");
      args.push_back(place);
    }
    const ProgramResult r = run_dovix(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // One group ":lat=LAT:lon=LON:val=VALUE" a place, in the order given.
    std::vector<std::string> groups;
    for (std::size_t at = r.out.find(":lat="); at != std::string::npos;) {
      const std::size_t next = r.out.find(":lat=", at + 1);
      groups.push_back(
          r.out.substr(at, next == std::string::npos ? r.out.size() - at - 1 : next - at));
      at = next;
    }
    ASSERT_EQ(groups.size(), std::size(places)) << r.out;
    for (std::size_t k = 0; k < groups.size(); ++k) {
      double lat0 = 0;
      double lon0 = 0;
      ASSERT_EQ(std::sscanf(places[k], "%lf,%lf", &lat0, &lon0), 2);
      double best = INFINITY;
      for (const PeerPoint& p : points) best = std::min(best, haversine(lat0, lon0, p.lat, p.lon));
      // Points as near as the nearest, to rounding (a pole row from its pole, the two
      // neighbours of a midpoint, a meridian given as 0 and as 360), are all right.
      const double limit = best * (1 + 1e-9) + 1e-15;
      bool found = false;
      const PeerPoint* nearest = nullptr;
      for (const PeerPoint& p : points) {
        if (haversine(lat0, lon0, p.lat, p.lon) > limit) continue;
        if (!nearest) nearest = &p;
        const std::string& group = groups[k];
        const std::size_t lon_at = group.find(":lon=");
        const std::size_t val_at = group.find(":val=");
        if (lon_at == std::string::npos || val_at == std::string::npos) break;
        // Off the area of the points, no value: "outside".
        const std::string value = !in_points_area(points, lat0, lon0) ? "outside"
                                  : p.value.empty()                   ? "missing"
                                                                      : p.value;
        found = found || (rounds_to(group.substr(5, lon_at - 5), p.lat) &&
                          rounds_to(group.substr(lon_at + 5, val_at - lon_at - 5), p.lon) &&
                          group.substr(val_at + 5) == value);
      }
      ASSERT_NE(nearest, nullptr);
      double lat = NAN;
      double lon = NAN;
      std::sscanf(groups[k].c_str(), ":lat=%lf:lon=%lf", &lat, &lon);
      EXPECT_TRUE(found) << "-at " << places[k] << ": dovix " << groups[k] << ", "
                         << kilometres(haversine(lat0, lon0, lat, lon))
                         << " km away; the nearest ecCodes point " << six_decimals(nearest->lat)
                         << "," << six_decimals(nearest->lon) << " (" << nearest->value << ") is "
                         << kilometres(best) << " km away";
    }
  }
}

}  // namespace
}  // namespace dovix::test
