#include "netcdf/library/netcdf_library.h"

#include "netcdf/library/shared_library.h"

namespace dovix {

namespace {

NetcdfLibrary load() {
  NetcdfLibrary library;
#ifdef DOVIX_NETCDF_SONAME
  void* handle = open_shared_library(DOVIX_NETCDF_SONAME, "netCDF");
#endif
#define DOVIX_NETCDF_TAKE(name) DOVIX_TAKE_FUNCTION(library, handle, "netCDF", name);
  DOVIX_NETCDF_FUNCTIONS(DOVIX_NETCDF_TAKE)
#undef DOVIX_NETCDF_TAKE
  return library;
}

}  // namespace

const NetcdfLibrary& netcdf() {
  // A load that throws is tried again at the next call.
  static const NetcdfLibrary library = load();
  return library;
}

}  // namespace dovix
