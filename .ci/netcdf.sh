#!/usr/bin/env bash
# netcdf.sh DOVIX: a build without the netCDF library says so for -netcdf; every file of
# the shared data (.ci/shared_data.sh) converts (or is refused as it must be) and is read
# by ncdump, netCDF4, xarray and cdo; every record's values are in their cells
# (conformance/check_netcdf.py).
set -euo pipefail
cd "$(dirname "$0")/.."
dovix=$(realpath "$1")
source .ci/shared_data.sh
data=$shared_data

need=()
command -v ncdump >/dev/null || need+=(netcdf-bin)
command -v cdo >/dev/null || need+=(cdo)
command -v cs2cs >/dev/null || need+=(proj-bin)
/usr/bin/python3 -c "import netCDF4" 2>/dev/null || need+=(python3-netcdf4)
/usr/bin/python3 -c "import xarray" 2>/dev/null || need+=(python3-xarray)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

echo "-- a build without netCDF"
cmake -S . -B build-no-netcdf -DCMAKE_BUILD_TYPE=Release -DDOVIX_NETCDF=OFF -DDOVIX_TESTS=OFF >/dev/null
cmake --build build-no-netcdf -j"$(($(nproc) < 6 ? $(nproc) : 6))" --target dovix >/dev/null
status=0
message=$(./build-no-netcdf/dovix samples/sample.grb -netcdf -o /tmp/no-netcdf.nc 2>&1 >/dev/null) || status=$?
if [ "$status" != 8 ] ||
  [ "$message" != "-netcdf: this dovix was built without the netCDF library" ] ||
  [ -e /tmp/no-netcdf.nc ]; then
  echo "FAILED: -netcdf without the library: status $status, '$message'"
  exit 1
fi

echo "-- readers of every converted file"
work=$(mktemp -d)
trap 'umount "$work/full" 2>/dev/null || true; rm -rf "$work"' EXIT

# A full disk: a file system of 64 KiB, where mounting one is allowed.
mkdir "$work/full"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  status=0
  message=$("$dovix" "$data/real/ecmwf_era5-levels-members.grib" -netcdf -o "$work/full/x.nc" \
    2>&1 >/dev/null) || status=$?
  if [ "$status" != 8 ] || [[ $message != "error writing $work/full/x.nc: "* ]] ||
    [ -n "$(ls -A "$work/full")" ]; then
    echo "FAILED: -netcdf on a full disk: status $status, '$message', left: $(ls -A "$work/full")"
    exit 1
  fi
  umount "$work/full"
  echo "a full disk: status 8, \"$message\", no file left"
else
  echo "a full disk: not checked (no tmpfs can be mounted here)"
fi
files=0
for grib in "$data"/real/* "$data"/generated/*.grb; do
  case $grib in *.txt) continue ;; esac
  out=$work/$(basename "$grib").nc
  "$dovix" "$grib" -netcdf -o "$out" >/dev/null 2>&1 || continue
  ncdump -h "$out" >/dev/null
  /usr/bin/python3 -c "import sys, netCDF4, xarray
netCDF4.Dataset(sys.argv[1]).close()
ds = xarray.open_dataset(sys.argv[1]); ds.load(); ds.close()" "$out"
  # cdo takes one time dimension a file and no member dimension: it must list every
  # variable of a file with neither; of the others (variables on time_1, ... or step, or
  # with number, are left out by it) what it lists is reported.
  read -r ours cdo_reads_all < <(/usr/bin/python3 -c "import re, sys, netCDF4
d = netCDF4.Dataset(sys.argv[1])
times = [n for n in d.dimensions if re.fullmatch(r'time(_[0-9]+)?|step|forecast_reference_time', n)]
print(sum('GRIB_paramId' in v.ncattrs() for v in d.variables.values()),
      int('number' not in d.dimensions and len(times) <= 1))" "$out")
  theirs=$( (cdo -s showname "$out" 2>/dev/null || true) | wc -w)
  if [ "$ours" != "$theirs" ]; then
    if [ "$cdo_reads_all" = 1 ]; then
      echo "FAILED: cdo lists $theirs of the $ours variables of $(basename "$grib")"
      exit 1
    fi
    echo "cdo lists $theirs of the $ours variables of $(basename "$grib") (a member or a second time dimension)"
  fi
  files=$((files + 1))
done
echo "ncdump, netCDF4, xarray and cdo read $files files"
/usr/bin/python3 conformance/check_netcdf.py "$dovix" "$data"
