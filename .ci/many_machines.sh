#!/usr/bin/env bash
# Runs the README's commands for many files on many machines, taken from the README
# itself, over a few generated GRIB files (one of them cut short) on this machine:
# GNU parallel with this machine as ":" and with a host reached through a stand-in for
# ssh that runs the jobs in a folder of its own (its "home", which shares nothing with
# this one unless --wd . asks for this folder), both with a shared file system and with
# files copied there and back; then the Slurm task script with the array variables set
# by hand. Checks every output against a run of dovix on the file itself, the statuses
# in every job log and the check that reads them.
# usage: .ci/many_machines.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build=$(realpath "${1:-build}")

echo "== the README's commands for many machines (GNU parallel, a Slurm task)"
need=()
command -v parallel >/dev/null || need+=(parallel)
command -v rsync >/dev/null || need+=(rsync)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq >/dev/null &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

# parallel quotes a host's commands for the login shell $SHELL names, and --wd . takes
# the folder relative to $HOME; a login always sets both, a CI runner may not.
export SHELL=${SHELL:-/bin/sh}
export HOME=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}

# recipe PATTERN: the command of the README's section whose first line starts with
# PATTERN, with its continuation lines (PATTERN from the environment, where awk
# leaves its backslashes alone).
recipe() {
  PATTERN=$1 awk '
    /^### Many files on many machines/ { section = 1; next }
    section && /^### / { exit }
    section && !found && index($0, "    " ENVIRON["PATTERN"]) == 1 { found = 1 }
    found { line = substr($0, 5); print line; if (line !~ /\\$/) exit }
  ' "$repo/README.md"
}
# The Slurm task script: the here-document of the README's section.
task_script() {
  awk '
    /^### Many files on many machines/ { section = 1; next }
    section && /^### / { exit }
    section && $0 == "    cat > run.sh <<'\''EOF'\''" { inside = 1; next }
    inside && $0 == "    EOF" { exit }
    inside { print substr($0, 5) }
  ' "$repo/README.md"
}
shared=$(recipe "parallel --slf hosts.txt --wd .")
copied=$(recipe "RSYNC_OLD_ARGS=1 parallel --slf hosts.txt --transferfile")
check=$(recipe "awk -F'\t' 'NR > 1")
list=$(recipe 'ls "$PWD"')
slurm_check=$(recipe "tail -q -n +2 runs_")
task=$(task_script)
for part in shared copied check list slurm_check task; do
  [ -n "${!part}" ] || fail "no '$part' command in the README's section"
done
[ "$failures" -eq 0 ] || exit 1

# The inputs: the sample's three records, each alone (one under a name with a space),
# and a record cut short (status 8: the file ends before the end of its length). What a run gives for
# each comes from dovix on the file itself, beside the machinery under test.
inputs=$work/inputs
mkdir -p "$inputs" "$work/expected" "$work/bin"
"$build/tests/make_sample" "$inputs/all.grb"
for k in 1 2 3; do
  "$build/dovix" "$inputs/all.grb" -d "$k" -grib -o "$inputs/record$k.grb" >/dev/null
done
mv "$inputs/record3.grb" "$inputs/record 3.grb"
head -c 100 "$inputs/all.grb" >"$inputs/cut.grb"
good=(all record1 record2 "record 3")
for f in "${good[@]}"; do
  "$build/dovix" "$inputs/$f.grb" -s >"$work/expected/$f.inv"
  "$build/dovix" "$inputs/$f.grb" -d 1 -ieee -o "$work/expected/$f.rec1.bin" >/dev/null
done
[ "$(wc -l <"$work/expected/all.inv")" -eq 3 ] || fail "the sample lists $(wc -l <"$work/expected/all.inv") records, not 3"
ln -s "$build/dovix" "$work/bin/dovix"
export PATH="$work/bin:$PATH"

# The stand-in for ssh: "ssh [options] HOST [--] COMMAND..." runs COMMAND with sh in
# $FAKE_HOME, as a login shell on HOST would in its home folder.
cat >"$work/bin/fake_ssh" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do case $1 in -*) shift ;; *) break ;; esac; done
shift
[ "${1-}" = -- ] && shift
cd "$FAKE_HOME" && HOME=$FAKE_HOME exec sh -c "$*"
EOF
chmod +x "$work/bin/fake_ssh"

# check_outputs DIR: the outputs of every good input equal dovix's on the file; the cut
# record left an empty inventory and no dump (the && chain stopped).
check_outputs() {
  local dir=$1 label=$2
  for f in "${good[@]}"; do
    cmp -s "$dir/$f.inv" "$work/expected/$f.inv" || fail "$label: $f.inv differs or is missing"
    cmp -s "$dir/$f.rec1.bin" "$work/expected/$f.rec1.bin" ||
      fail "$label: $f.rec1.bin differs or is missing"
  done
  [ -f "$dir/cut.inv" ] && [ ! -s "$dir/cut.inv" ] || fail "$label: cut.inv is not an empty file"
  [ ! -e "$dir/cut.rec1.bin" ] || fail "$label: a dump of the cut record"
}

# check_log LOG HOST LABEL: a line for each input, run on HOST, status 8 for the cut
# record and 0 for the others, no signal; the README's check names the cut one only.
check_log() {
  local log=$1 host=$2 label=$3
  local got
  got=$(awk -F'\t' 'NR > 1 { s = ($9 ~ /cut\.grb/) ? "cut" : "good"; print s, $2, $7, $8 }' "$log" | sort | uniq -c |
    awk '{ $1 = $1; print }')
  local want
  want=$(printf '1 cut %s 8 0\n%d good %s 0 0' "$host" "${#good[@]}" "$host")
  [ "$got" = "$want" ] || fail "$label: job log gives [$got], expected [$want]"
  local said status=0
  said=$(cd "$(dirname "$log")" && bash -c "$check") || status=$?
  [ "$status" -eq 1 ] && [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] &&
    [[ "$said" == *"cut.grb"*"on $host: status 8, signal 0" ]] ||
    fail "$label: the README's check said [$said], status $status"
}

# run_recipe LABEL HOSTS COMMAND: COMMAND in a fresh copy of the inputs, with HOSTS as
# hosts.txt; parallel's status is the count of failed runs, here 1.
run_recipe() {
  local label=$1 hosts=$2 command=$3 dir=$work/$1
  rm -rf "$dir" "${work:?}/home"
  mkdir -p "$work/home"
  cp -r "$inputs" "$dir"
  printf '%s\n' "$hosts" >"$dir/hosts.txt"
  local status=0
  (cd "$dir" && FAKE_HOME=$work/home PARALLEL_SSH=fake_ssh bash -c "$command") \
    >"$work/$label.out" 2>"$work/$label.err" || status=$?
  [ "$status" -eq 1 ] || fail "$label: parallel ended with status $status, not 1 (one failed run)"
  grep -q "record 1 at byte 0: its length of [0-9]* octets goes past the end of the input" \
    "$work/$label.err" || fail "$label: no message for the cut record"
  check_outputs "$dir" "$label"
  check_log "$dir/runs.log" "${hosts#*/}" "$label"
}

run_recipe shared_here ":" "$shared"
run_recipe copied_here ":" "$copied"
run_recipe shared_host "2/node1" "$shared"
[ -z "$(ls -A "$work/home")" ] || fail "shared_host: files left in the host's home"
run_recipe copied_host "2/node1" "$copied"
# The inputs and outputs went through the host's home, and --cleanup removed them there.
[ -z "$(ls -A "$work/home")" ] || fail "copied_host: files left in the host's home: $(ls -A "$work/home")"
awk -F'\t' 'NR > 1 && $5 == 0 { bad = 1 } END { exit bad }' "$work/copied_host/runs.log" ||
  fail "copied_host: a job sent no octets to the host"

# The Slurm task, two files a task: task k takes lines 2k + 1 and 2k + 2 of files.txt.
dir=$work/slurm
cp -r "$inputs" "$dir"
printf '%s\n' "$task" | sed 's/^per_task=100$/per_task=2/' >"$dir/run.sh"
grep -q '^per_task=2$' "$dir/run.sh" || fail "slurm: no per_task=100 in the task script"
(cd "$dir" && bash -c "$list")
count=$(wc -l <"$dir/files.txt")
[ "$count" -eq 5 ] || fail "slurm: files.txt lists $count files, not 5"
highest=0
for id in 0 1 2; do
  status=0
  (cd "$dir" && SLURM_ARRAY_TASK_ID=$id SLURM_CPUS_PER_TASK=2 bash run.sh) \
    >"$work/slurm_$id.out" 2>&1 || status=$?
  [ "$status" -le "$highest" ] || highest=$status
  [ "$(tail -n +2 "$dir/runs_$id.log" | wc -l)" -eq $((id < 2 ? 2 : 1)) ] ||
    fail "slurm: task $id ran $(tail -n +2 "$dir/runs_$id.log" | wc -l) files"
done
[ "$highest" -eq 1 ] || fail "slurm: the highest task status is $highest, not 1"
check_outputs "$dir" slurm
status=0
said=$(cd "$dir" && bash -c "$slurm_check") || status=$?
[ "$status" -eq 1 ] && [[ "$said" == *"/cut.grb"*": status 8" ]] &&
  [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "slurm: the README's check said [$said], status $status"

if [ "$failures" -ne 0 ]; then
  echo "many machines: $failures failures" >&2
  exit 1
fi
echo "many machines: GNU parallel on : and on a host (shared and copied files), the Slurm task: outputs and statuses as expected"
