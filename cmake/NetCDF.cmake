# The netCDF C library (Debian libnetcdf-dev) for the -netcdf output. Without it the file
# writer (src/netcdf/library/) is left out for its stand-in, and -netcdf says so when asked for.
set(DOVIX_HAVE_NETCDF OFF)
if(DOVIX_NETCDF)
  find_path(NETCDF_INCLUDE_DIR netcdf.h)
  find_library(NETCDF_LIBRARY netcdf)
  if(NETCDF_INCLUDE_DIR AND NETCDF_LIBRARY)
    set(DOVIX_HAVE_NETCDF ON)
    message(STATUS "netCDF C library: ${NETCDF_LIBRARY} (-netcdf built)")
    # netCDF-4 stands on HDF5 (Debian's libnetcdf-dev brings libhdf5-dev): an uncompressed
    # field is written through it as one whole chunk, straight from the decoded values.
    find_path(HDF5_INCLUDE_DIR hdf5.h PATH_SUFFIXES hdf5/serial)
    find_library(HDF5_LIBRARY NAMES hdf5_serial hdf5)
  else()
    message(STATUS "netCDF C library not found: -netcdf left out (Debian: libnetcdf-dev)")
  endif()
endif()
if(DOVIX_HAVE_NETCDF)
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library_absent\\.cpp$")
else()
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library/")
endif()
