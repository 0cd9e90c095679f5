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
    # The workers filter each field's chunk themselves (shuffle, deflate) with zlib
    # (Debian zlib1g-dev, which HDF5 needs as well), linked as usual: it is small.
    find_package(ZLIB REQUIRED)
  else()
    message(STATUS "netCDF C library not found: -netcdf left out (Debian: libnetcdf-dev)")
  endif()
endif()
# The program loads the libraries (netCDF, and HDF5 for the whole chunks) by their sonames
# when it first writes a netCDF file, rather than at every start: with what they depend on
# that is some forty shared libraries, 8 ms and more a run. Without the sonames found here
# they are linked as usual.
function(dovix_soname library out)
  set(${out} "" PARENT_SCOPE)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers ERROR_QUIET)
  if(headers MATCHES "SONAME +([^\n ]+)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()
set(NETCDF_SONAME "")
set(HDF5_SONAME "")
if(DOVIX_HAVE_NETCDF AND CMAKE_OBJDUMP AND CMAKE_DL_LIBS)
  dovix_soname(${NETCDF_LIBRARY} NETCDF_SONAME)
  if(HDF5_INCLUDE_DIR AND HDF5_LIBRARY)
    dovix_soname(${HDF5_LIBRARY} HDF5_SONAME)
    if(NOT HDF5_SONAME)
      set(NETCDF_SONAME "")
    endif()
  endif()
  if(NETCDF_SONAME)
    message(STATUS "netCDF C library loaded when used: ${NETCDF_SONAME} ${HDF5_SONAME}")
  endif()
endif()
if(DOVIX_HAVE_NETCDF)
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library_absent\\.cpp$")
else()
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library/")
endif()
