/*
 * Turns any text into a legal netCDF name and keeps names distinct by numbering repeats.
 */
#include "netcdf/unique_names.h"

namespace dovix {

std::string clean_name(const std::string& text) {
  std::string name;
  for (const char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '@' || c == '+' || c == '-';
    name += keep ? c : '_';
  }
  if (name.empty() || name[0] == '.' || name[0] == '@' || name[0] == '+' || name[0] == '-') {
    name = "_" + name;
  }
  return name;
}

std::string UniqueNames::take(const std::string& base) {
  std::string name = base;
  // With "t" and "t_1" already used, taking "t" tries "t_1" at n = 1 and settles on "t_2".
  for (int n = 1; used_.count(name); ++n) name = base + "_" + std::to_string(n);
  used_.insert(name);
  return name;
}

}  // namespace dovix
