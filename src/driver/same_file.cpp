/*
 * Asks the filesystem whether two names match, counting a failed comparison as no match.
 */
#include "driver/same_file.h"

#include <filesystem>
#include <system_error>

namespace dovix {

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(a, b, error);
  return same && !error;
}

}  // namespace dovix
