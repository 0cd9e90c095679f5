# The netCDF C library (Debian libnetcdf-dev) for the -netcdf output. Without it the file
# writer (src/netcdf/library/) is left out for its stand-in, and -netcdf says so when asked for.
set(DOVIX_HAVE_NETCDF OFF)
if(DOVIX_NETCDF)
  find_path(NETCDF_INCLUDE_DIR netcdf.h)
  find_library(NETCDF_LIBRARY netcdf)
  if(NETCDF_INCLUDE_DIR AND NETCDF_LIBRARY)
    set(DOVIX_HAVE_NETCDF ON)
    # The program loads the library by its soname when -netcdf first needs it
    # (src/netcdf/library/load_on_demand.cpp) instead of linking it.
    execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${NETCDF_LIBRARY}
                    OUTPUT_VARIABLE dovix_netcdf_headers ERROR_QUIET)
    if(dovix_netcdf_headers MATCHES "SONAME +([^ \n]+)")
      set(NETCDF_SONAME ${CMAKE_MATCH_1})
    else()
      get_filename_component(NETCDF_SONAME ${NETCDF_LIBRARY} NAME)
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
