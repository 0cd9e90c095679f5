#!/usr/bin/env bash
# Outputs read by the programs their users read them with: GNU Octave (standing in for
# MATLAB) reads the -mv listing and a -M binary dump with headers, numpy reads text dumps
# (.ci/readers.sh reads the other binary dumps with gfortran and numpy), pandas and Octave
# read -csv dumps. The input comes
# from the project's record builder; each client works out from what went into the
# records what it must read.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's numpy belongs to Debian's python, whatever python3 comes first on PATH.
python=/usr/bin/python3
need=()
command -v octave-cli >/dev/null || need+=(octave)
[ -x "$python" ] || need+=(python3)
{ [ -x "$python" ] && "$python" -c 'import numpy' 2>/dev/null; } || need+=(python3-numpy)
{ [ -x "$python" ] && "$python" -c 'import pandas' 2>/dev/null; } || need+=(python3-pandas)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" \
      >/dev/null
fi

build=build-clients
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target dovix make_client_inputs >/dev/null
dovix=$(pwd)/$build/dovix
clients=$(pwd)/clients
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/make_client_inputs" "$work"
count=$(wc -l <"$work/listing.txt")

cd "$work"
"$dovix" clients.grb -mv >mv.txt
# Dumps of every record, selected the way users select them: the inventory fed to -i.
"$dovix" clients.grb >inventory.txt
"$dovix" clients.grb -i -M -o all.M <inventory.txt
"$dovix" clients.grb -i -text -nh -o all.txt <inventory.txt >/dev/null
for k in $(seq "$count"); do
  "$dovix" clients.grb -d "$k" -text -o "rec_$k.txt" >/dev/null
done

# The records with coordinates: a latitude/longitude and a south polar stereographic grid.
"$dovix" clients.grb -d 1 -csv -o csv_1.csv >/dev/null
"$dovix" clients.grb -d 3 -csv -o csv_3.csv >/dev/null

records=$(printf "'record_%d.txt'," $(seq "$count"))
octave-cli --no-gui --quiet --norc --no-history --path "$clients" --eval "
  check_matlab_listing('mv.txt', 'listing.txt', 'listing_text.txt');
  check_matlab_dump('all.M', {${records%,}});
  check_octave_csv('csv_1.csv', 'record_1.txt', 'listing.txt');"
"$python" "$clients/check_numpy_dumps.py" "$work" "$count"
(cd "$clients" && "$python" check_pandas_csv.py "$work")
echo "client checks passed"
