#pragma once

#include <array>

namespace dovix {

// The originating centre (PDS octet 5) whose records use their own parameter names and
// may carry a stream in a local extension of the PDS.
inline constexpr int ecmwf_centre = 98;

// Parameter names by parameter number (PDS octet 9): `cname5` for every centre but
// ECMWF's, `cname5_ecmwf` for it. Names repeat within a table; numbers without a name
// hold "var" (or "v") and the number.
extern const std::array<const char*, 256> cname5;
extern const std::array<const char*, 256> cname5_ecmwf;

// The name of `parameter` (0 to 255) in the table of `centre`. The string is the table's.
const char* k5toa_def(int parameter, int centre);

// The lowest parameter number whose name in the table of `centre` equals `name` exactly
// (case-sensitive), or -1.
int atok5_def(const char* name, int centre);

}  // namespace dovix
