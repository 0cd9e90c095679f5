#pragma once

#include <string>

namespace dovix {

// The CF description of a level coordinate of one typeOfLevel: the level numbers as
// GRIB1 codes them (hPa, m, cm of depth, ...), never rescaled.
struct LevelAttributes {
  std::string units;
  std::string positive;       // "up" or "down"
  std::string standard_name;  // empty where CF has none for the coordinate
};

LevelAttributes level_attributes(const std::string& type_of_level);

}  // namespace dovix
