#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netcdf/description.h"
#include "netcdf/library/netcdf_library.h"

namespace dovix {

// The netCDF library's calls as the output makes them: a failed one throws NetcdfError
// with `what` (or the name it was given) and the library's text.
void check(int status, const char* what);

void put_text(int ncid, int var, const char* name, const std::string& text);
void put_int(int ncid, int var, const char* name, long long value);
void put_doubles(int ncid, int var, const char* name, const std::vector<double>& values);
// Each of `attributes`, in order.
void put_attributes(int ncid, int var, const NetcdfAttributes& attributes);

int define_dimension(int ncid, const std::string& name, std::int64_t length);
int define_variable(int ncid, const std::string& name, nc_type type, const std::vector<int>& dims);

// All of a coordinate variable's values.
void write_doubles(int ncid, int var, const std::vector<double>& values);

}  // namespace dovix
