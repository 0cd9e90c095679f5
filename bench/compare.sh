#!/usr/bin/env bash
# Whole-process comparison: dovix against `cat`, cdo, ecCodes' tools and an ecCodes Python
# loop on a ~1 GiB file of global 0.25 degree fields and a file of 200,000 small records,
# on ecCodes' second-order re-encoding of the first TEXT_RECORDS fields, and the same file
# read through a pipe (`cat f | dovix - ...`) against `cat f | cat`.
# Each command runs RUNS times after one warm-up (warm page cache); the table gives the
# median wall time, the ratio dovix/other (below 1: dovix is faster) and the peak
# resident memory of each, from /usr/bin/time. Dumps go to /dev/null, so that the
# decoding and encoding are timed rather than the disk; dovix runs with its default
# threads. Then the scaling of -V with -j, and dumps of 50 fields into a file of WORK_DIR
# against `dd bs=1M` writing as many octets there (each run writes a new file).
#
#   bench/compare.sh [BUILD_DIR [WORK_DIR]]     (defaults: build-perf, /tmp/dovix-bench)
#   RUNS=5 TEXT_RECORDS=10 bench/compare.sh
#   PEERS=no bench/compare.sh                   (dovix, cat and dd only)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-perf}
work=${2:-/tmp/dovix-bench}
runs=${RUNS:-5}
# The text dumps (and grib_get_data, which prints text) cover the first records only
# unless TEXT_RECORDS=all: every record takes many minutes with the other tools.
text_records=${TEXT_RECORDS:-10}
peers=${PEERS:-yes}

need=()
[ -x /usr/bin/time ] || need+=(time)
# The benchmark build (DOVIX_BENCH) needs Google Benchmark and fmt.
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/fmt/format.h ] || need+=(libfmt-dev)
if [ "$peers" = yes ]; then
  command -v cdo >/dev/null || need+=(cdo)
  command -v grib_ls >/dev/null || need+=(libeccodes-tools)
  /usr/bin/python3 -c 'import eccodes, numpy' 2>/dev/null || need+=(python3-eccodes python3-numpy)
fi
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDOVIX_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target dovix make_bench_files >/dev/null
dovix=$(realpath "$build/dovix")

mkdir -p "$work"
cd "$work"
[ -s global.grb ] && [ -s small.grb ] || "$OLDPWD/$build/bench/make_bench_files" .
"$dovix" global.grb >global.inv
if [ "$text_records" = all ]; then
  cp global.inv first_step.inv
else
  head -n "$text_records" global.inv >first_step.inv
fi
text_records=$(wc -l <first_step.inv)
"$dovix" global.grb -i -grib -o first_step.grb <first_step.inv >/dev/null
# The same first records as ECMWF writes them: second order, general extended, order 2.
[ -s second_order.grb ] || /usr/bin/python3 -c '
import sys, eccodes
with open(sys.argv[1], "rb") as grib, open(sys.argv[2], "wb") as out:
    while True:
        h = eccodes.codes_grib_new_from_file(grib)
        if h is None:
            break
        eccodes.codes_set(h, "packingType", "grid_second_order")
        out.write(eccodes.codes_get_message(h))
        eccodes.codes_release(h)
' first_step.grb second_order.grb
"$dovix" second_order.grb >second_order.inv
records=$(wc -l <global.inv)
small_records=$(wc -l < <("$dovix" small.grb))
values=$("$dovix" global.grb -V | awk '/nxny/ { n += $NF } END { print n }')

cat >loop.py <<'EOF'
# Decodes every record with ecCodes and writes its values as float32 (native or big-endian).
import sys
import eccodes
import numpy as np
kind = sys.argv[2]
with open(sys.argv[1], "rb") as grib, open(sys.argv[3], "wb") as out:
    while True:
        h = eccodes.codes_grib_new_from_file(grib)
        if h is None:
            break
        v = eccodes.codes_get_values(h).astype(">f4" if kind == "ieee" else "=f4")
        if kind == "text":
            np.savetxt(out, v, fmt="%g")
        else:
            v.tofile(out)
        eccodes.codes_release(h)
EOF

# Median wall seconds and largest peak RSS (MiB) of `runs` runs of a shell command.
measure() {
  local cmd=$1 times=() peak=0 start end rss
  sh -c "$cmd" >/dev/null 2>&1 || true
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    /usr/bin/time -f %M -o rss.txt sh -c "$cmd" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
    rss=$(tail -n 1 rss.txt)
    ((rss > peak)) && peak=$rss
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  echo "$median $peak"
}

row() {
  local what=$1 a=$2 b=$3 ma mb
  read -r ta ma < <(measure "$a")
  read -r tb mb < <(measure "$b")
  awk -v w="$what" -v ta="$ta" -v tb="$tb" -v ma="$ma" -v mb="$mb" 'BEGIN {
    printf "| %-44s | %8.3f | %8.3f | %6.3f | %7.1f | %7.1f |\n",
      w, ta / 1e6, tb / 1e6, ta / tb, ma / 1024, mb / 1024 }'
  last_time=$ta
}

echo "global.grb: $(du -m global.grb | cut -f1) MiB, $records records, $values values;" \
  "small.grb: $small_records records; $runs runs each, medians"
echo
echo "| dovix command vs other                       | dovix s  | other s  | ratio  | dovix MiB | other MiB |"
echo "|---|---|---|---|---|---|"
py=/usr/bin/python3
row "scan vs cat" "$dovix global.grb" "cat global.grb"
row "scan, 200,000 records vs cat" "$dovix small.grb" "cat small.grb"
scan_time=$last_time
row "-json vs the regular inventory, 200,000 records" "$dovix small.grb -json" "$dovix small.grb"
last_time=$scan_time
per_record=$(awk -v t="$last_time" -v n="$small_records" 'BEGIN { printf "%.2f", t / n }')
# Through a pipe the file is read in one forward pass; the other side is the pipe itself.
row "piped scan (-s) vs piped cat" "cat global.grb | $dovix - -s" "cat global.grb | cat"
row "piped -V vs piped cat" "cat global.grb | $dovix - -V" "cat global.grb | cat"
if [ "$peers" = yes ]; then
row "-V vs cdo -s info" "$dovix global.grb -V" "cdo -s info global.grb"
vps=$(awk -v t="$last_time" -v n="$values" 'BEGIN { printf "%.2f", n / t / 1000 }')
row "-V vs grib_ls (min, max)" "$dovix global.grb -V" \
  "grib_ls -p shortName,level,minimum,maximum global.grb"
row "-i -bin, every record vs Python loop" "$dovix global.grb -i -bin -o /dev/null <global.inv" \
  "$py loop.py global.grb bin /dev/null"
row "-i -ieee, every record vs Python loop" "$dovix global.grb -i -ieee -o /dev/null <global.inv" \
  "$py loop.py global.grb ieee /dev/null"
ieee_gbs=$(awk -v t="$last_time" -v n="$values" 'BEGIN { printf "%.2f", n * 4 / t / 1000 }')
so_values=$("$dovix" second_order.grb -V | awk '/nxny/ { n += $NF } END { print n }')
row "-V, second order vs grib_ls (min, max)" "$dovix second_order.grb -V" \
  "grib_ls -p shortName,level,minimum,maximum second_order.grb"
so_vps=$(awk -v t="$last_time" -v n="$so_values" 'BEGIN { printf "%.2f", n / t / 1000 }')
row "-i -bin, second order vs Python loop" "$dovix second_order.grb -i -bin -o /dev/null <second_order.inv" \
  "$py loop.py second_order.grb bin /dev/null"
text_values=$("$dovix" first_step.grb -V | awk '/nxny/ { n += $NF } END { print n }')
row "-i -text, first $text_records records vs grib_get_data" \
  "$dovix global.grb -i -text -o /dev/null <first_step.inv" "grib_get_data first_step.grb"
text_mvs=$(awk -v t="$last_time" -v n="$text_values" 'BEGIN { printf "%.1f", n / t }')
row "-i -text, first $text_records records vs Python loop" \
  "$dovix global.grb -i -text -o /dev/null <first_step.inv" \
  "$py loop.py first_step.grb text /dev/null"
echo
echo "scan of small.grb: $per_record us per record; -V: $vps G values/s;" \
  "-V of second order: $so_vps G values/s;" \
  "-ieee dump: $ieee_gbs GB/s of values written; -text dump: $text_mvs M values/s" \
  "(whole runs: reading, unpacking and writing)"
fi

cores=$(nproc)
echo
echo "-V of global.grb by threads ($cores cores here; load before: $(cut -d' ' -f1-3 /proc/loadavg))"
echo
echo "| threads | s | G values/s | speed-up | peak MiB |"
echo "|---|---|---|---|---|"
for j in 1 2 4 8 0; do
  read -r t m < <(measure "$dovix global.grb -V -j $j")
  [ "$j" = 1 ] && one=$t
  awk -v j="$j" -v c="$cores" -v t="$t" -v m="$m" -v n="$values" -v one="$one" 'BEGIN {
    printf "| %s | %.3f | %.2f | %.2f | %.1f |\n",
      (j == 0 ? "-j 0 (" c ")" : "-j " j), t / 1e6, n / t / 1000, one / t, m / 1024 }'
done

# Dumps of the first 50 fields into files beside global.grb.
head -n 50 global.inv >fifty.inv
"$dovix" global.grb -i -grib -o fifty.grb <fifty.inv >/dev/null
fifty_values=$("$dovix" fifty.grb -V | awk '/nxny/ { n += $NF } END { print n }')
"$dovix" global.grb -i -ieee -j 1 -o out.ieee <fifty.inv >/dev/null
ieee_octets=$(stat -c %s out.ieee)
echo
echo "50 fields ($fifty_values values) into a file; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| dovix command vs other                       | dovix s  | other s  | ratio  | dovix MiB | other MiB |"
echo "|---|---|---|---|---|---|"
dd_same="dd if=/dev/zero of=out.dd bs=1M count=$ieee_octets iflag=count_bytes status=none"
row "-ieee -j 1 vs dd bs=1M ($ieee_octets octets)" \
  "rm -f out.ieee; $dovix global.grb -i -ieee -j 1 -o out.ieee <fifty.inv" "rm -f out.dd; $dd_same"
row "-ieee -j 8 vs dd bs=1M" \
  "rm -f out.ieee; $dovix global.grb -i -ieee -j 8 -o out.ieee <fifty.inv" "rm -f out.dd; $dd_same"
# What a sequential dump cannot go below: reading the records and writing the octets,
# without decoding anything.
row "cat of the 50 records, then dd (no dovix)" \
  "cat fifty.grb >/dev/null; rm -f out.dd; $dd_same" "rm -f out.dd; $dd_same"
text=""
for j in 1 8; do
  read -r t m < <(measure "rm -f out.txt; $dovix global.grb -i -text -j $j -o out.txt <fifty.inv")
  text+=$(awk -v j="$j" -v t="$t" -v m="$m" -v n="$fifty_values" 'BEGIN {
    printf "  -j %s: %.3f s, %.0f M values/s, %.0f MiB", j, t / 1e6, n / t, m / 1024 }')
done
echo
echo "-text into a file:$text"
rm -f rss.txt out.ieee out.dd out.txt fifty.grb
