#!/usr/bin/env bash
# Installs the program, builds the Debian package with CPack and checks what it holds:
# the program in usr/bin, the manual page in usr/share/man/man1, the bash completion in
# usr/share/bash-completion/completions, the Python module (where it is built) in the
# interpreter's dist-packages, and a manual page that renders without a single warning.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v dpkg-deb >/dev/null || need+=(dpkg)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v man >/dev/null || need+=(man-db)
command -v groff >/dev/null || need+=(groff-base)
command -v gzip >/dev/null || need+=(gzip)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

build=build-package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, reports, counts failures
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
silent() {  # silent COMMAND...: true when the command succeeds and prints nothing at all
  local out
  out=$("$@" 2>&1) || { printf '%s\n' "$out"; return 1; }
  [ -z "$out" ] || { printf '%s\n' "$out"; return 1; }
}
man_warnings() { MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null; }

echo "== manual page"
check "groff -ww renders man/dovix.1 without warnings" silent groff -ww -z -man man/dovix.1
check "man --warnings renders man/dovix.1 without warnings" silent man_warnings man/dovix.1

echo "== install"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDOVIX_TESTS=OFF >"$work/configure.log"
cmake --build "$build" -j"$(nproc)" >/dev/null
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
check "cmake --install puts the program in bin" test -x "$work/stage/usr/bin/dovix"
check "cmake --install puts the manual page in share/man/man1" \
  test -f "$work/stage/usr/share/man/man1/dovix.1.gz"
check "cmake --install puts the bash completion in share/bash-completion/completions" \
  test -f "$work/stage/usr/share/bash-completion/completions/dovix"
# The Python module's folder under the prefix, as the build chose it (empty: left out).
python_dir=$(sed -n 's/^DOVIX_PYTHON_INSTALL_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
python_built=$(grep -c '^-- Python module for ' "$work/configure.log" || true)
if [ "$python_built" -eq 0 ] && [ "${DOVIX_REQUIRE_PEERS:-0}" = 1 ]; then
  check "the Python module is built (Debian: pybind11-dev python3-dev python3-numpy)" false
fi
# import_sample ROOT: the module under ROOT imports and finds the sample's three records.
import_sample() {
  PYTHONPATH="$1/usr/$python_dir" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
    'import dovix, sys; assert dovix.__file__.startswith(sys.argv[1]); assert len(dovix.open(sys.argv[2])) == 3' \
    "$1" samples/sample.grb
}
if [ "$python_built" -gt 0 ]; then
  check "cmake --install puts the Python module in $python_dir, and it imports" import_sample "$work/stage"
  check "cmake --install writes the module's dist-info" \
    test -f "$work/stage/usr/$python_dir/dovix-1.4.dist-info/METADATA"
fi

echo "== Debian package"
rm -f "$build"/dovix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/dovix_*.deb)
check "cpack writes one dovix_*.deb" test "${#debs[@]}" -eq 1 -a -f "${debs[0]}"
deb=${debs[0]}
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
dpkg-deb -I "$deb" >"$work/info"
check "the package holds usr/bin/dovix" grep -qx './usr/bin/dovix' "$work/contents"
check "the package holds usr/share/man/man1/dovix.1.gz" \
  grep -qx './usr/share/man/man1/dovix.1.gz' "$work/contents"
check "the package holds usr/share/bash-completion/completions/dovix" \
  grep -qx './usr/share/bash-completion/completions/dovix' "$work/contents"
check "the package is named dovix" grep -qE '^ Package: dovix$' "$work/info"
check "the package carries the project's version" grep -qE '^ Version: 1\.4' "$work/info"
check "the package names its architecture" \
  grep -qE "^ Architecture: $(dpkg --print-architecture)$" "$work/info"
# The program loads the netCDF library only for -netcdf, so shlibdeps does not see it.
netcdf_library=$(readlink -f /usr/lib/*/libnetcdf.so 2>/dev/null || true)
if [ -n "$netcdf_library" ] && netcdf_owner=$(dpkg-query -S "$netcdf_library" 2>/dev/null); then
  netcdf_owner=${netcdf_owner%%:*}
  check "the package depends on $netcdf_owner, which -netcdf loads" \
    grep -qE "^ Depends:.*\b${netcdf_owner}\b" "$work/info"
fi

dpkg-deb -x "$deb" "$work/root"
if [ "$python_built" -gt 0 ]; then
  check "the package holds the Python module" \
    grep -qE "^\./usr/$python_dir/dovix/_dovix\..*\.so$" "$work/contents"
  check "the packaged Python module imports and reads the sample" import_sample "$work/root"
  check "the package depends on python3-numpy" grep -qE '^ Depends:.*\bpython3-numpy\b' "$work/info"
fi
check "the packaged manual page renders without warnings" \
  silent man_warnings "$work/root/usr/share/man/man1/dovix.1.gz"
check "the packaged manual page is the one in the tree" \
  cmp -s <(gzip -dc "$work/root/usr/share/man/man1/dovix.1.gz") man/dovix.1
check "the packaged completion is the one in the tree" \
  cmp -s "$work/root/usr/share/bash-completion/completions/dovix" completions/dovix
# Run without arguments, the program prints its banner first and ends with status 8.
banner_and_status() {
  local status=0
  "$work/root/usr/bin/dovix" 2>"$work/usage" >/dev/null || status=$?
  [ "$status" -eq 8 ] && [ "$(head -n 1 "$work/usage")" = "dovix v1.4 (3-18-96) Tamsorel" ]
}
check "the packaged program runs: usage banner and status 8" banner_and_status

if [ "$failures" -ne 0 ]; then
  echo "package checks: $failures failed"
  exit 1
fi
echo "package checks passed"
