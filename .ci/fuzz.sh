#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time from the seed corpus in fuzz/corpus and
# fails on any finding. FUZZ_SECONDS sets the time per target (default 75); for a longer
# local run: FUZZ_SECONDS=3600 bash .ci/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-75}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DDOVIX_FUZZ=ON -DDOVIX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_grib_file fuzz_command_line fuzz_second_order

. .ci/shared_data.sh
real=$shared_data/real
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in grib_file command_line second_order; do
  mkdir -p "$work/$target" "$work/artifacts-$target"
  # The second-order decoder takes the records of the GRIB file seeds.
  corpus=$target
  [ "$target" = second_order ] && corpus=grib_file
  cp fuzz/corpus/$corpus/* "$work/$target/"
  # Real records of every kind, taken from the shared data at run time (never committed).
  if [ $corpus = grib_file ] && [ -d "$real" ]; then
    python3 fuzz/real_seeds.py "$work/$target" "$real"/*
  fi
  echo "== fuzz_$target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      build-fuzz/fuzz/fuzz_$target "$work/$target" -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$work/artifacts-$target/" \
      >"$work/$target.log" 2>&1; then
    status=1
    echo "fuzz_$target found a fault:"
    tail -60 "$work/$target.log"
    for a in "$work/artifacts-$target"/*; do [ -f "$a" ] && { echo "input $a:"; base64 "$a"; }; done
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
done
exit $status
