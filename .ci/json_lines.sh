#!/usr/bin/env bash
# Every -json line of every GRIB file of the shared data parses as JSON (python3 json), and
# jq's "\(.record):\(.offset):" of each line is an -i line: the list it makes is that of the
# short inventory, and the records -i -grib copies through it give the same keys again.
# usage: .ci/json_lines.sh [dovix binary, default build/dovix] [data folder]
set -euo pipefail
cd "$(dirname "$0")/.."
dovix=$(realpath "${1:-build/dovix}")
. .ci/shared_data.sh
data=$shared_data
data=$(realpath "${2:-$data}")
command -v jq >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq jq; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files=0 lines=0 failures=0
while IFS= read -r -d '' file; do
  files=$((files + 1))
  "$dovix" "$file" -json >"$work/json" 2>/dev/null || true
  lines=$((lines + $(wc -l <"$work/json")))
  if ! python3 -c '
import json, sys
for n, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    value = json.loads(line)
    assert isinstance(value, dict) and list(value)[:2] == ["record", "offset"], n
' "$work/json"; then
    echo "FAILED: $file: a -json line is no JSON object starting with record and offset"
    failures=$((failures + 1))
    continue
  fi
  jq -r '"\(.record):\(.offset):"' <"$work/json" >"$work/from_json"
  "$dovix" "$file" -s 2>/dev/null | cut -d: -f1,2 | sed 's/$/:/' >"$work/from_short" || true
  if ! cmp -s "$work/from_json" "$work/from_short"; then
    echo "FAILED: $file: the jq list differs from the short inventory's"
    failures=$((failures + 1))
    continue
  fi
  [ -s "$work/from_json" ] || continue
  # The records copied through the list describe themselves as the originals do.
  "$dovix" "$file" -i -grib -o "$work/copy" <"$work/from_json" >/dev/null 2>&1 || true
  # The copy numbers its records from 1: a file with a broken record among them numbers
  # the records after it as they stand in the file.
  "$dovix" "$work/copy" -json 2>/dev/null | jq -c 'del(.offset, .record)' >"$work/copy_keys" || true
  jq -c 'del(.offset, .record)' <"$work/json" >"$work/keys"
  if ! cmp -s "$work/keys" "$work/copy_keys"; then
    echo "FAILED: $file: the records copied by -i -grib through the jq list list other keys"
    failures=$((failures + 1))
  fi
done < <(find "$data" -type f -print0 | sort -z)

echo "json lines: $files files, $lines lines parsed and fed back through jq, $failures failures"
[ "$files" -gt 0 ] && [ "$failures" -eq 0 ]
