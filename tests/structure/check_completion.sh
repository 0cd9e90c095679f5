#!/usr/bin/env bash
# check_completion.sh DOVIX COMPLETION: the bash completion offers every option of the
# usage text, --help, --version and "-", and nothing else; after -o it offers files, after
# -d and -p nothing.
set -uo pipefail
dovix=$1
source "$2"
failures=0
complete_line() {  # complete_line WORD...: completes the last word
  COMP_WORDS=(dovix "$@")
  COMP_CWORD=$#
  _dovix
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {  # expect WHAT WANTED GOT
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\nwanted:\n%s\ngot:\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

usage_options=$("$dovix" 2>&1 >/dev/null | grep -oE '^  -[A-Za-z]+' | tr -d ' ')
wanted=$(printf '%s\n' $usage_options --help --version - | sort)
expect "options after -" "$wanted" "$(complete_line -)"
expect "options after -m" "-mv" "$(complete_line -m)"
expect "options after --v" "--version" "$(complete_line --v)"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/out.bin" "$dir/other"
expect "files after -o" "$dir/out.bin" "$(complete_line f.grb -o "$dir/ou")"
expect "files as the GRIB file" "$dir/other" "$(complete_line "$dir/oth")"
expect "nothing after -d" "" "$(complete_line f.grb -d "")"
expect "nothing after -p" "" "$(complete_line f.grb -p 1)"
[ "$failures" -eq 0 ]
