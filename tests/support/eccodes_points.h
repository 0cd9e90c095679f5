#pragma once

// The points of every record of a GRIB file as ecCodes' grib_get_data gives them: the
// peer of the value and coordinate tests.

#include <string>
#include <vector>

namespace dovix::test {

struct PeerPoint {
  double lat = 0;
  double lon = 0;
  float value = 0;  // 9.999e20 at a missing point
  bool missing = false;
};

// One list per record ecCodes reads, in stored order; empty when grib_get_data fails.
std::vector<std::vector<PeerPoint>> eccodes_points(const std::string& file);

// True when grib_get_data is on the machine.
bool have_grib_get_data();

}  // namespace dovix::test
