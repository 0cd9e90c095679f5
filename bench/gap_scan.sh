#!/usr/bin/env bash
# The search through a gap: a sparse file of 1 GiB of zeros followed by the three sample
# records, scanned by dovix beside `cat` of the same file, from the file and through a
# pipe: the two commands in turn, after one warm-up of each, and the medians of their wall
# times and of the ratio pair by pair (so that a drift of the machine's speed moves both).
#
#   bench/gap_scan.sh [BUILD_DIR [WORK_DIR]]     (defaults: build, /tmp/dovix-gap-bench)
#   PAIRS=11 bench/gap_scan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=${2:-/tmp/dovix-gap-bench}
pairs=${PAIRS:-7}
mkdir -p "$work"
gap="$work/gap.grb"
rm -f "$gap"
truncate -s 1G "$gap"
cat samples/sample.grb >>"$gap"
# The records after the gap are found where they were written.
test "$("$build/dovix" "$gap" -ppos | head -1)" = 1073741824

# seconds COMMAND: the wall time of one run of the shell command, its output dropped.
seconds() {
  local start end
  start=$(date +%s.%N)
  sh -c "$1" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired LABEL A B: A and B in turn, PAIRS times after a warm-up of each.
paired() {
  local label=$1 a=$2 b=$3 ta tb i
  sh -c "$a" >/dev/null
  sh -c "$b" >/dev/null
  : >"$work/a" && : >"$work/b" && : >"$work/r"
  for ((i = 0; i < pairs; i++)); do
    ta=$(seconds "$a")
    tb=$(seconds "$b")
    echo "$ta" >>"$work/a"
    echo "$tb" >>"$work/b"
    echo "$ta / $tb" | bc -l >>"$work/r"
  done
  printf '%s: dovix %.3f s, other %.3f s, ratio %.2f (medians of %d pairs)\n' "$label" \
    "$(median <"$work/a")" "$(median <"$work/b")" "$(median <"$work/r")" "$pairs"
}

paired "from the file, vs cat" "'$build/dovix' '$gap' -s" "cat '$gap'"
paired "through a pipe, vs cat | cat" "cat '$gap' | '$build/dovix' - -s" "cat '$gap' | cat"
rm -f "$gap" "$work/a" "$work/b" "$work/r"
