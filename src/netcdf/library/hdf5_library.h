#pragma once

#include <hdf5.h>

namespace dovix {

// The functions of the HDF5 library that the whole-chunk writer calls, and the functions
// its macros H5F_ACC_RDWR and H5P_FILE_ACCESS call.
// clang-format off
#define DOVIX_HDF5_FUNCTIONS(X)                                                                 \
  X(H5check_version) X(H5open) X(H5Eset_auto2) X(H5Pcreate) X(H5Pset_alignment) X(H5Pclose)   \
  X(H5Fopen) X(H5Fclose) X(H5Dopen2) X(H5Dwrite_chunk) X(H5Dclose)
// clang-format on

struct Hdf5Library {
#define DOVIX_HDF5_MEMBER(name) decltype(&::name) name = nullptr;
  DOVIX_HDF5_FUNCTIONS(DOVIX_HDF5_MEMBER)
#undef DOVIX_HDF5_MEMBER
  // The class of file access property lists (H5P_FILE_ACCESS), set by H5open().
  const hid_t* file_access_class = nullptr;

  // The value of H5F_ACC_RDWR, with the calls its macro makes.
  unsigned read_write() const;
  // The value of H5P_FILE_ACCESS, with the call its macro makes.
  hid_t file_access() const;
};

// The library, loaded with the netCDF library when a netCDF file is first written (see
// netcdf()). Throws NetcdfError when it cannot be loaded.
const Hdf5Library& hdf5();

}  // namespace dovix
