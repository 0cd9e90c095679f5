#pragma once

#include <netcdf.h>

namespace dovix {

// The functions of the netCDF C library that the output calls.
// clang-format off
#define DOVIX_NETCDF_FUNCTIONS(X)                                                         \
  X(nc_abort) X(nc_close) X(nc_create) X(nc_def_dim) X(nc_def_var) X(nc_def_var_chunking) \
  X(nc_def_var_deflate) X(nc_def_var_fill) X(nc_enddef) X(nc_get_alignment)               \
  X(nc_inq_dimlen) X(nc_inq_varid) X(nc_put_att_double) X(nc_put_att_longlong)            \
  X(nc_put_att_text) X(nc_put_var_double) X(nc_put_var_longlong) X(nc_put_vara_float)     \
  X(nc_set_alignment) X(nc_set_var_chunk_cache) X(nc_strerror)
// clang-format on

struct NetcdfLibrary {
#define DOVIX_NETCDF_MEMBER(name) decltype(&::name) name = nullptr;
  DOVIX_NETCDF_FUNCTIONS(DOVIX_NETCDF_MEMBER)
#undef DOVIX_NETCDF_MEMBER
};

// The library, loaded when a netCDF file is first written rather than when the program
// starts: with what it depends on (HDF5, curl, TLS, Kerberos: some forty shared
// libraries) it takes longer to load and relocate than a listing or a dump takes to do
// its work. Throws NetcdfError when it cannot be loaded.
const NetcdfLibrary& netcdf();

}  // namespace dovix
