#include "netcdf/library/netcdf_library.h"

#include <string>
#include <type_traits>

#include "netcdf/netcdf_output.h"

#ifdef DOVIX_NETCDF_SONAME
#include <dlfcn.h>
#endif

namespace dovix {

namespace {

NetcdfLibrary load() {
  NetcdfLibrary library;
#ifdef DOVIX_NETCDF_SONAME
  void* handle = dlopen(DOVIX_NETCDF_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw NetcdfError(std::string("the netCDF library cannot be loaded: ") +
                      (why ? why : DOVIX_NETCDF_SONAME));
  }
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    if (!function) throw NetcdfError(std::string("the netCDF library has no ") + name);
  };
#define DOVIX_NETCDF_FIND(name) find(library.name, #name);
  DOVIX_NETCDF_FUNCTIONS(DOVIX_NETCDF_FIND)
#undef DOVIX_NETCDF_FIND
#else
  // Linked with the program (its soname was not found when it was built).
#define DOVIX_NETCDF_TAKE(name) library.name = &::name;
  DOVIX_NETCDF_FUNCTIONS(DOVIX_NETCDF_TAKE)
#undef DOVIX_NETCDF_TAKE
#endif
  return library;
}

}  // namespace

const NetcdfLibrary& netcdf() {
  // A load that throws is tried again at the next call.
  static const NetcdfLibrary library = load();
  return library;
}

}  // namespace dovix
