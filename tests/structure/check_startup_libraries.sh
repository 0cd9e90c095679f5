#!/usr/bin/env bash
# check_startup_libraries.sh READELF DOVIX: the program starts without the netCDF library
# and the HDF5, curl and TLS libraries it brings (their loading cost every run about
# 10 ms); -netcdf loads netCDF and HDF5 when it needs them.
set -uo pipefail
needed=$("$1" -d "$2" | awk '/\(NEEDED\)/ { print $NF }') || exit 1
[ -n "$needed" ] || { echo "FAILED: no NEEDED entries read from $2"; exit 1; }
if grep -E 'libnetcdf|libhdf5|libcurl' <<<"$needed"; then
  echo "FAILED: $2 links the libraries above at start"
  exit 1
fi
