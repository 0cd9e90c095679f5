#!/usr/bin/env bash
# Cross-checks the inventory of every GRIB file of the shared data (.ci/shared_data.sh)
# against ecCodes' grib_get: date, parameter, level, grid size and type, minimum and maximum;
# then every value of every record that is not simple grid-point packing, and of ecCodes'
# re-encodings of simple records in the other packings, against ecCodes' values; then the
# values of quasi-regular grids and the framing of records past 8 MiB, and the point counts
# of Gaussian sub-areas built with ecCodes; every key of -json
# and the names of -names against ecCodes', and the -json lines through JSON readers and jq;
# the coordinates of -csv and the points of -at against ecCodes (and PROJ where ecCodes is
# wrong); last, the bytes of -j 2, 3 and 8 against the sequential run.
# usage: .ci/conformance.sh [path of the dovix binary, default build/dovix]
set -euo pipefail
cd "$(dirname "$0")/.."
dovix=$(realpath "${1:-build/dovix}")
. .ci/shared_data.sh
data=$shared_data

need=()
command -v grib_get >/dev/null || need+=(libeccodes-tools)
command -v cs2cs >/dev/null || need+=(proj-bin)
command -v python3 >/dev/null || need+=(python3)
command -v jq >/dev/null || need+=(jq)
# The value comparison uses the system's Python, where python3-eccodes installs.
/usr/bin/python3 -c "import eccodes, numpy" 2>/dev/null || need+=(python3-eccodes python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

python3 conformance/compare_with_eccodes.py "$dovix" "$data"
/usr/bin/python3 conformance/compare_values_with_eccodes.py "$dovix" "$data"
/usr/bin/python3 conformance/compare_grids_and_framing.py "$dovix" "$data"
/usr/bin/python3 conformance/compare_subarea_counts.py "$dovix"
/usr/bin/python3 conformance/compare_identity_with_eccodes.py "$dovix" "$data"
bash .ci/json_lines.sh "$dovix" "$data"
/usr/bin/python3 conformance/compare_coordinates_with_eccodes.py "$dovix" "$data" 2>/dev/null
bash .ci/parallel_identity.sh "$dovix" "$data"
