/*
 * Opens shared libraries at run time and looks up functions in them, turning the loader's failures
 * into NetcdfError.
 */
#include "netcdf/library/shared_library.h"

#include <dlfcn.h>

#include <string>

#include "netcdf/netcdf_output.h"

namespace dovix {

void* open_shared_library(const char* soname, const char* what) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror clears its message once read, so it is called a single time and kept.
    const char* why = dlerror();
    throw NetcdfError(std::string("the ") + what +
                      " library cannot be loaded: " + (why ? why : soname));
  }
  return library;
}

void* shared_library_symbol(void* library, const char* name, const char* what) {
  void* symbol = dlsym(library, name);
  if (!symbol) throw NetcdfError(std::string("the ") + what + " library has no " + name);
  return symbol;
}

}  // namespace dovix
