# The netCDF C library (Debian libnetcdf-dev) for the -netcdf output. Without it the file
# writer (src/netcdf/library/) is left out for its stand-in, and -netcdf says so when asked for.
set(DOVIX_HAVE_NETCDF OFF)
# The soname of a shared library, by which the program loads it.
function(dovix_soname out library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE headers ERROR_QUIET)
  if(headers MATCHES "SONAME +([^ \n]+)")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    get_filename_component(name ${library} NAME)
    set(${out} ${name} PARENT_SCOPE)
  endif()
endfunction()
if(DOVIX_NETCDF)
  find_path(NETCDF_INCLUDE_DIR netcdf.h)
  find_library(NETCDF_LIBRARY netcdf)
  if(NETCDF_INCLUDE_DIR AND NETCDF_LIBRARY)
    set(DOVIX_HAVE_NETCDF ON)
    # netCDF-4 stands on HDF5 (Debian's libnetcdf-dev brings libhdf5-dev): an uncompressed
    # field is written through it as one whole chunk, straight from the decoded values.
    find_path(HDF5_INCLUDE_DIR hdf5.h PATH_SUFFIXES hdf5/serial)
    find_library(HDF5_LIBRARY NAMES hdf5_serial hdf5)
    # The program loads both libraries by their sonames when -netcdf first needs them
    # (src/netcdf/library/load_on_demand.cpp) instead of linking them.
    dovix_soname(NETCDF_SONAME ${NETCDF_LIBRARY})
    if(HDF5_LIBRARY)
      dovix_soname(HDF5_SONAME ${HDF5_LIBRARY})
    endif()
    message(STATUS "netCDF C library: ${NETCDF_LIBRARY}, loaded as ${NETCDF_SONAME} (-netcdf built)")
  else()
    message(STATUS "netCDF C library not found: -netcdf left out (Debian: libnetcdf-dev)")
  endif()
endif()
if(DOVIX_HAVE_NETCDF)
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library_absent\\.cpp$")
else()
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library/")
endif()
