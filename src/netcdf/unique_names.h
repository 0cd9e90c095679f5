#pragma once

#include <set>
#include <string>

namespace dovix {

// `text` as a netCDF name: letters, digits and _.@+- are kept, others made "_"; a name
// starts with a letter, a digit or "_".
std::string clean_name(const std::string& text);

// The names taken in one file, where dimensions and variables share one namespace: a
// taken name gets "_1", "_2", ...
class UniqueNames {
 public:
  std::string take(const std::string& base);

 private:
  std::set<std::string> used_;
};

}  // namespace dovix
