# The netCDF C library (Debian libnetcdf-dev) for the -netcdf output. Without it the file
# writer (src/netcdf/library/) is left out for its stand-in, and -netcdf says so when asked for.
set(DOVIX_HAVE_NETCDF OFF)
if(DOVIX_NETCDF)
  find_path(NETCDF_INCLUDE_DIR netcdf.h)
  find_library(NETCDF_LIBRARY netcdf)
  if(NETCDF_INCLUDE_DIR AND NETCDF_LIBRARY)
    set(DOVIX_HAVE_NETCDF ON)
    message(STATUS "netCDF C library: ${NETCDF_LIBRARY} (-netcdf built)")
  else()
    message(STATUS "netCDF C library not found: -netcdf left out (Debian: libnetcdf-dev)")
  endif()
endif()
# The program loads the library by its soname when it first writes a netCDF file, rather
# than at every start (with its dependencies it costs about 8 ms a run); without a soname
# found here it is linked as usual.
set(NETCDF_SONAME "")
if(DOVIX_HAVE_NETCDF AND CMAKE_OBJDUMP AND CMAKE_DL_LIBS)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${NETCDF_LIBRARY} OUTPUT_VARIABLE netcdf_headers
                  ERROR_QUIET)
  if(netcdf_headers MATCHES "SONAME +([^\n ]+)")
    set(NETCDF_SONAME ${CMAKE_MATCH_1})
    message(STATUS "netCDF C library loaded when used: ${NETCDF_SONAME}")
  endif()
endif()
if(DOVIX_HAVE_NETCDF)
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library_absent\\.cpp$")
else()
  list(FILTER DOVIX_SOURCES EXCLUDE REGEX "/src/netcdf/library/")
endif()
