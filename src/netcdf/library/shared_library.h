#pragma once

namespace dovix {

// The netCDF and HDF5 libraries are opened by their sonames when a netCDF file is first
// written (DOVIX_NETCDF_SONAME, DOVIX_HDF5_SONAME), or linked with the program where the
// build found no sonames.

// Opens the shared library named `soname` with every symbol bound now; throws NetcdfError
// naming `what` (the library's name for people) with the loader's reason when it cannot.
void* open_shared_library(const char* soname, const char* what);

// The address of `name` in a library opened so; throws NetcdfError when it has none.
void* shared_library_symbol(void* library, const char* name, const char* what);

// In a loader: sets `library.name` to the function `name`, from `handle` (opened by
// open_shared_library) or, in a build that links the libraries, the one linked.
#ifdef DOVIX_NETCDF_SONAME
#define DOVIX_TAKE_FUNCTION(library, handle, what, name) \
  library.name =                                         \
      reinterpret_cast<decltype(library.name)>(shared_library_symbol(handle, #name, what))
#else
#define DOVIX_TAKE_FUNCTION(library, handle, what, name) library.name = &::name
#endif

}  // namespace dovix
