#!/usr/bin/env bash
# Reads every GRIB file in a folder (default the shared data of .ci/shared_data.sh) through
# a pipe and through a FIFO and checks that each listing, the position list and the dumps
# of the first and last records are those of the file itself, octet for octet, with the
# same exit status.
# usage: .ci/streams.sh [dovix binary, default build/dovix] [data folder]
set -u
cd "$(dirname "$0")/.."
dovix=$(realpath "${1:-build/dovix}")
. .ci/shared_data.sh
data=$shared_data
data=$(realpath "${2:-$data}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

runs=0 failures=0
# same FILE ARGS...: the run on FILE against the same run on it piped and through a FIFO;
# with $list set, each run reads that inventory list for -i (and there is no piped run,
# since standard input holds the list).
list=
same() {
  local file=$1 hows=(fifo) how
  shift
  "$dovix" "$file" "$@" -o dump.file >out.file 2>err.file <"${list:-/dev/null}"
  echo $? >>err.file
  if [ -z "$list" ]; then
    hows+=(pipe)
    # cat may end on SIGPIPE when the run stops reading early: only dovix's status counts.
    cat "$file" | "$dovix" - "$@" -o dump.pipe >out.pipe 2>err.pipe
    echo "${PIPESTATUS[1]}" >>err.pipe
  fi
  mkfifo fifo
  cat "$file" >fifo &
  "$dovix" fifo "$@" -o dump.fifo >out.fifo 2>err.fifo <"${list:-/dev/null}"
  echo $? >>err.fifo
  wait
  rm -f fifo
  for how in "${hows[@]}"; do
    runs=$((runs + 1))
    if ! cmp -s out.file out.$how || ! cmp -s err.file err.$how ||
      { [ -e dump.file ] && ! cmp -s dump.file dump.$how; } ||
      { [ ! -e dump.file ] && [ -e dump.$how ]; }; then
      failures=$((failures + 1))
      echo "FAILED: $how: $file $*"; diff out.file out.$how | head -5; diff err.file err.$how | head -5
    fi
  done
  rm -f dump.file dump.pipe dump.fifo
}

while IFS= read -r -d '' file; do
  for mode in "" -s -v -V -mv -ppos -json "-names -s"; do
    same "$file" $mode
  done
  last=$("$dovix" "$file" -s 2>/dev/null | wc -l)
  same "$file" -d 1 -ieee
  same "$file" -d "$last" -grib
  same "$file" -d "$last" -text -nh
  same "$file" -d "$last" -csv
  same "$file" -s -at 51.5,-0.1
  "$dovix" "$file" -s 2>/dev/null | tail -n 2 >list.txt
  list=list.txt same "$file" -i -bin
  list=list.txt same "$file" -i -csv -at 0,0
done < <(find "$data" -type f -print0 | sort -z)

echo "streams: $runs runs compared, $failures differ"
[ "$failures" -eq 0 ]
