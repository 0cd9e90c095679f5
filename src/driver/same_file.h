#pragma once

#include <string>

namespace dovix {

// Whether the two names lead to one file (the same name, a symbolic or a hard link).
// False when either does not exist or cannot be examined: a dump file yet to be
// created is never the GRIB file.
bool same_file(const std::string& a, const std::string& b);

}  // namespace dovix
