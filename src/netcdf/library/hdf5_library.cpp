// Built where the HDF5 headers are, as the whole-chunk writer is.
#ifdef DOVIX_HAVE_HDF5

#include "netcdf/library/hdf5_library.h"

#include "netcdf/library/shared_library.h"

namespace dovix {

namespace {

Hdf5Library load() {
  Hdf5Library library;
#ifdef DOVIX_NETCDF_SONAME
  void* handle = open_shared_library(DOVIX_HDF5_SONAME, "HDF5");
  library.file_access_class =
      static_cast<const hid_t*>(shared_library_symbol(handle, "H5P_CLS_FILE_ACCESS_ID_g", "HDF5"));
#else
  library.file_access_class = &H5P_CLS_FILE_ACCESS_ID_g;
#endif
#define DOVIX_HDF5_TAKE(name) DOVIX_TAKE_FUNCTION(library, handle, "HDF5", name);
  DOVIX_HDF5_FUNCTIONS(DOVIX_HDF5_TAKE)
#undef DOVIX_HDF5_TAKE
  return library;
}

}  // namespace

unsigned Hdf5Library::read_write() const {
  H5check_version(H5_VERS_MAJOR, H5_VERS_MINOR, H5_VERS_RELEASE);
  H5open();
  return 0x0001u;  // H5F_ACC_RDWR
}

hid_t Hdf5Library::file_access() const {
  H5open();
  return *file_access_class;
}

const Hdf5Library& hdf5() {
  // A load that throws is tried again at the next call.
  static const Hdf5Library library = load();
  return library;
}

}  // namespace dovix

#endif
