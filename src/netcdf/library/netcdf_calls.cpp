/*
 * Wraps the netCDF C calls that define and fill a file, so that each status goes through check and
 * a failure becomes an exception. The functions are reached through netcdf(), so the first call
 * made here may be the one that loads the library. Names go in as both the argument and the
 * error's label.
 */
#include "netcdf/library/netcdf_calls.h"

#include "netcdf/netcdf_output.h"

namespace dovix {

void check(int status, const char* what) {
  if (status != NC_NOERR)
    throw NetcdfError(std::string(what) + ": " + netcdf().nc_strerror(status));
}

void put_text(int ncid, int var, const char* name, const std::string& text) {
  check(netcdf().nc_put_att_text(ncid, var, name, text.size(), text.c_str()), name);
}

void put_int(int ncid, int var, const char* name, long long value) {
  // The value is stored as a 32-bit NC_INT; one outside that range makes the library return a
  // range error, which check throws.
  check(netcdf().nc_put_att_longlong(ncid, var, name, NC_INT, 1, &value), name);
}

void put_doubles(int ncid, int var, const char* name, const std::vector<double>& values) {
  check(netcdf().nc_put_att_double(ncid, var, name, NC_DOUBLE, values.size(), values.data()), name);
}

void put_attributes(int ncid, int var, const NetcdfAttributes& attributes) {
  for (const NetcdfAttribute& a : attributes) {
    switch (a.type) {
      case NetcdfAttribute::Type::text:
        put_text(ncid, var, a.name.c_str(), a.text);
        break;
      case NetcdfAttribute::Type::integer:
        put_int(ncid, var, a.name.c_str(), a.integer);
        break;
      case NetcdfAttribute::Type::reals:
        put_doubles(ncid, var, a.name.c_str(), a.reals);
        break;
    }
  }
}

int define_dimension(int ncid, const std::string& name, std::int64_t length) {
  int dim = 0;
  // A length of 0 is NC_UNLIMITED to the library and would define a dimension that grows.
  check(netcdf().nc_def_dim(ncid, name.c_str(), static_cast<std::size_t>(length), &dim),
        name.c_str());
  return dim;
}

int define_variable(int ncid, const std::string& name, nc_type type, const std::vector<int>& dims) {
  int var = 0;
  check(netcdf().nc_def_var(ncid, name.c_str(), type, static_cast<int>(dims.size()), dims.data(),
                            &var),
        name.c_str());
  return var;
}

void write_doubles(int ncid, int var, const std::vector<double>& values) {
  // No count is passed: the library reads as many doubles as the variable's dimensions multiply
  // to, so `values` must hold that many.
  check(netcdf().nc_put_var_double(ncid, var, values.data()), "coordinate values");
}

}  // namespace dovix
