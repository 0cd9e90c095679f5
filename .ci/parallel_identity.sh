#!/usr/bin/env bash
# Decoding with 2, 3 and 8 threads gives the bytes of the sequential run (standard output,
# standard error, the dump file, the status) for every GRIB file of the shared data
# (.ci/shared_data.sh), in every listing mode and dump format.
# usage: .ci/parallel_identity.sh [dovix binary, default build/dovix] [data folder]
set -euo pipefail
cd "$(dirname "$0")/.."
dovix=$(realpath "${1:-build/dovix}")
. .ci/shared_data.sh
data=$shared_data
data=$(realpath "${2:-$data}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs dovix with -j $1 and the rest as arguments in $work, the list on standard input,
# into $work/$1.{out,err,status,dump}.
run() {
  local threads=$1
  shift
  rm -f "$work/d"
  local status=0
  (cd "$work" && "$dovix" "$@" -j "$threads" <"$work/list" >"$work/$threads.out" \
    2>"$work/$threads.err") || status=$?
  echo "$status" >"$work/$threads.status"
  if [ -e "$work/d" ]; then mv "$work/d" "$work/$threads.dump"; else : >"$work/$threads.dump"; fi
}

modes=("" "-s" "-v" "-V" "-mv" "-M" "-json" "-names" "-names -mv" "-json -i -text -o d"
  "-i -bin -o d" "-i -ieee -o d" "-i -ieee -nh -o d" "-i -text -o d" "-i -text -nh -o d"
  "-i -grib -o d" "-V -i -text -o d" "-V -i -ieee -o d" "-M -i -bin -o d" "-d 2 -text -o d"
  "-i -csv -o d" "-i -csv -nh -o d" "-d 2 -csv -o d" "-at 51.5,-0.1 -at -33.9,18.4"
  "-s -at 0,0" "-i -o d -at 45,90")
files=0
runs=0
differ=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  "$dovix" "$file" -j 1 >"$work/list" 2>/dev/null || true
  for mode in "${modes[@]}"; do
    # shellcheck disable=SC2086 # the mode is several words
    run 1 "$file" $mode
    for threads in 2 3 8; do
      # shellcheck disable=SC2086
      run "$threads" "$file" $mode
      runs=$((runs + 1))
      for part in out err status dump; do
        if ! cmp -s "$work/1.$part" "$work/$threads.$part"; then
          echo "DIFFERENT $part: $file $mode -j $threads"
          differ=$((differ + 1))
        fi
      done
    done
  done
done < <(find "$data" -type f -print0 | sort -z)

echo "parallel identity: $files files, $runs runs of -j 2, 3 and 8 against -j 1, $differ differences"
[ "$files" -gt 0 ] && [ "$differ" -eq 0 ]
