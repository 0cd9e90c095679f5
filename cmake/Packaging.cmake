# Install rules and the Debian package: the program in bin, its manual page in
# share/man/man1 (compressed, as Debian wants it, when gzip is at hand), its bash
# completion where bash-completion loads it on demand, and the Python module where it is
# built (python/CMakeLists.txt).
include(GNUInstallDirs)

set(DOVIX_MAN_PAGE ${PROJECT_SOURCE_DIR}/man/dovix.1)
find_program(DOVIX_GZIP gzip)
if(DOVIX_GZIP)
  # -n keeps the time stamp and name out of the archive, so builds are reproducible.
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/dovix.1.gz
    COMMAND ${DOVIX_GZIP} -9 -n -c ${DOVIX_MAN_PAGE} > ${PROJECT_BINARY_DIR}/dovix.1.gz
    DEPENDS ${DOVIX_MAN_PAGE}
    VERBATIM)
  add_custom_target(dovix_man ALL DEPENDS ${PROJECT_BINARY_DIR}/dovix.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/dovix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${DOVIX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/completions/dovix
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dovix)
set(CPACK_PACKAGE_VENDOR "dovix developers")
set(CPACK_PACKAGE_CONTACT "dovix developers <dovix-dev@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decoder for GRIB edition 1 files of gridded fields")
set(CPACK_PACKAGE_DESCRIPTION
    "dovix lists the records of a GRIB edition 1 file (regular, short, verbose and\n\
matlab friendly inventories, byte positions) and dumps selected records as\n\
native binary, text, big-endian IEEE singles or the record's own octets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(DOVIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DOVIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The netCDF library is loaded when -netcdf is used, so dpkg-shlibdeps does not see it:
# the package names the Debian package that holds it.
if(NETCDF_SONAME)
  find_program(DOVIX_DPKG_QUERY dpkg-query)
  get_filename_component(netcdf_file ${NETCDF_LIBRARY} REALPATH)
  if(DOVIX_DPKG_QUERY)
    execute_process(COMMAND ${DOVIX_DPKG_QUERY} -S ${netcdf_file} OUTPUT_VARIABLE netcdf_owner
                    ERROR_QUIET)
    if(netcdf_owner MATCHES "^([^:, \n]+)")
      set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
    endif()
  endif()
endif()
# The Python module, when it is built, needs the interpreter it was built for and numpy.
if(DOVIX_PYTHON_BUILT)
  set(python_depends "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}), python3 (<< ${Python3_VERSION_MAJOR}.${DOVIX_PYTHON_NEXT_MINOR}), python3-numpy")
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${python_depends}")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${python_depends}")
  endif()
endif()
include(CPack)
