#!/usr/bin/env bash
# Reads value dumps back with the programs their users read them with: gfortran as
# sequential unformatted records (-bin native, -ieee big-endian) and numpy (-ieee -nh as
# big-endian singles, -M -nh as native nx, ny and singles). Uses the build in build/ (or
# the one named as the first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

echo "== dump readers (gfortran, numpy)"
need=()
command -v gfortran >/dev/null || need+=(gfortran)
/usr/bin/python3 -c 'import numpy' 2>/dev/null || need+=(python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/make_reader_sample" "$work/sample.grb"
dump() {  # dump OUTPUT OPTIONS...: both records of the sample into OUTPUT
  local out=$1
  shift
  "$build/dovix" "$work/sample.grb" -d 1 "$@" -o "$out" >/dev/null
  "$build/dovix" "$work/sample.grb" -d 2 "$@" -append -o "$out" >/dev/null
}
dump "$work/bin.dump" -bin
dump "$work/ieee.dump" -ieee
dump "$work/ieee_nh.dump" -ieee -nh
dump "$work/matlab_nh.dump" -M -nh

readers=tests/dump/readers
gfortran -ffp-contract=off -o "$work/read_native" "$readers/read_dumps.f90"
gfortran -ffp-contract=off -fconvert=big-endian -o "$work/read_big_endian" "$readers/read_dumps.f90"

passed=0
failed=0
run() {
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
run "$work/read_native" "$work/bin.dump"
run "$work/read_big_endian" "$work/ieee.dump"
run /usr/bin/python3 "$readers/read_dumps.py" "$work/ieee_nh.dump" "$work/matlab_nh.dump"
echo "dump readers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
