#!/usr/bin/env bash
# Two builds give the same bytes (standard output, standard error, status, dump file) for
# every GRIB file of a folder, in every listing mode and dump format, at -j 1 and -j 8 and
# with the file read through a pipe: the check of a change that must not change outputs.
# usage: tools/compare_builds.sh OLD_BINARY NEW_BINARY [data folder, default
#   $DOVIX_SHARED_DIR/data, or ../shared/data when DOVIX_SHARED_DIR is not set]
set -euo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
default_data=$(dirname "$0")/../../shared/data
[ -z "${DOVIX_SHARED_DIR:-}" ] || default_data=$DOVIX_SHARED_DIR/data
data=$(realpath "${3:-$default_data}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME BINARY SOURCE ARGS...: SOURCE is "file" or "pipe".
run() {
  local name=$1 bin=$2 source=$3 file=$4
  shift 4
  rm -f "$work/d"
  local status=0
  if [ "$source" = pipe ]; then
    # A process substitution, so that cat's SIGPIPE when dovix stops early is not the status.
    (cd "$work" && "$bin" - "$@" < <(cat "$file") >"$work/$name.out" 2>"$work/$name.err") || status=$?
  else
    (cd "$work" && "$bin" "$file" "$@" <"$work/list" >"$work/$name.out" 2>"$work/$name.err") || status=$?
  fi
  echo "$status" >"$work/$name.status"
  if [ -e "$work/d" ]; then mv "$work/d" "$work/$name.dump"; else : >"$work/$name.dump"; fi
}

modes=("" "-s" "-v" "-V" "-mv" "-M" "-ppos"
  "-i -bin -o d" "-i -bin -nh -o d" "-i -ieee -o d" "-i -ieee -nh -o d" "-i -text -o d"
  "-i -text -nh -o d" "-i -grib -o d" "-V -i -text -o d" "-V -i -ieee -o d" "-M -i -bin -o d"
  "-d 2 -text -o d" "-d 1 -ieee -o d" "-p 0 -grib -o d"
  "-json" "-names" "-s -names" "-i -csv -o d" "-at 45,10")
files=0 runs=0 differ=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  "$old" "$file" -j 1 >"$work/list" 2>/dev/null || true
  for mode in "${modes[@]}"; do
    for threads in 1 8; do
      for source in file pipe; do
        # The pipe reads "-": -i takes its list from standard input then, so skip it.
        if [ "$source" = pipe ] && [[ "$mode" == *-i* ]]; then continue; fi
        # shellcheck disable=SC2086 # the mode is several words
        run old "$old" "$source" "$file" $mode -j "$threads"
        # shellcheck disable=SC2086
        run new "$new" "$source" "$file" $mode -j "$threads"
        runs=$((runs + 1))
        for part in out err status dump; do
          if ! cmp -s "$work/old.$part" "$work/new.$part"; then
            echo "DIFFERENT $part: $file $mode -j $threads ($source)"
            differ=$((differ + 1))
          fi
        done
      done
    done
  done
done < <(find "$data" -type f \( -name '*.grb' -o -name '*.grib' -o -name '*.grib1' \) -print0 | sort -z)

echo "compare builds: $files files, $runs runs, $differ differences"
[ "$files" -gt 0 ] && [ "$differ" -eq 0 ]
