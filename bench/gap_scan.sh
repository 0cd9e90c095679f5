#!/usr/bin/env bash
# The search through a gap: a sparse file of 1 GiB of zeros followed by the three sample
# records, scanned by dovix beside `cat` of the same file, from the file and through a
# pipe, with farm-bench (medians of paired runs).
#
#   bench/gap_scan.sh [BUILD_DIR [WORK_DIR]]     (defaults: build, /tmp/dovix-gap-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=${2:-/tmp/dovix-gap-bench}
mkdir -p "$work"
gap="$work/gap.grb"
rm -f "$gap"
truncate -s 1G "$gap"
cat samples/sample.grb >>"$gap"
# The records after the gap are found where they were written.
test "$("$build/dovix" "$gap" -ppos | head -1)" = 1073741824
farm-bench -n 7 --vs "cat $gap" -- "$build/dovix" "$gap" -s
farm-bench -n 5 --vs "sh -c 'cat $gap | cat'" -- sh -c "cat $gap | $build/dovix - -s"
rm -f "$gap"
