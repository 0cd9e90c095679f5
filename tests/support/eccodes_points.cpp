/*
 * Runs grib_get_data through a shell pipe and turns its text into point lists: a line starting
 * with "Latitude" opens a new record, and each line that parses after it adds a point to the
 * latest one.
 */
#include "support/eccodes_points.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dovix::test {

std::vector<std::vector<PeerPoint>> eccodes_points(const std::string& file) {
  std::vector<std::vector<PeerPoint>> records;
  const std::string command =
      "grib_get_data -m MISSING -L '%.17g %.17g' -F %.17g '" + file + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return records;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    if (std::strncmp(line, "Latitude", 8) == 0) {
      records.emplace_back();
      continue;
    }
    PeerPoint point;
    char value[128];
    // The empty test guards records.back(). The value is read as text first because a missing
    // point prints MISSING, not a number.
    if (records.empty() || std::sscanf(line, "%lf %lf %127s", &point.lat, &point.lon, value) != 3) {
      continue;
    }
    point.missing = std::strcmp(value, "MISSING") == 0;
    point.value = point.missing ? 9.999e20f : static_cast<float>(std::strtod(value, nullptr));
    records.back().push_back(point);
  }
  pclose(pipe);
  return records;
}

bool have_grib_get_data() {
  return std::system("command -v grib_get_data >/dev/null 2>&1") == 0;
}

}  // namespace dovix::test
