#!/usr/bin/env bash
# Runs every fuzz target at once for the given number of seconds (default
# 600), starting from its committed corpus, then minimises that corpus
# (tests/fuzz/corpus/<folder>/) together with the new finds, keeping the named
# seeds, and prints executions and coverage per target. A crash leaves its input in build/fuzz-runs/<target>/
# and makes the script fail.
#
#   scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
source scripts/env.sh

# target name : corpus folder
targets=(config_image:config persistents_codec:codec exports_buffer:exports_buffer
         bus_datagram:bus_datagram store_start:store_start exports_values:exports_values
         exports_upload:exports_upload sdkarte_settings:sdkarte_settings)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVEX_SANITIZE=ON -DTAVEX_BUILD_HOST=OFF >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}_fuzz_target"); done
cmake --build build/test --target "${names[@]}"

fuzzers=build/test/tests/fuzz
runs=build/fuzz-runs
rm -rf "$runs"
pids=()
for t in "${targets[@]}"; do
  name=${t%%:*}
  mkdir -p "$runs/$name/new"
  (cd "$runs/$name" && "../../../$fuzzers/${name}_fuzzer" -max_total_time="$seconds" -timeout=20 \
     -rss_limit_mb=2048 -print_final_stats=1 new "../../../tests/fuzz/corpus/${t#*:}" >log 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "${targets[$i]%%:*}: FAILED, see $runs/${targets[$i]%%:*}/log" >&2
    failed=1
  fi
done

printf '%-20s %14s %10s %10s\n' target executions coverage corpus
for t in "${targets[@]}"; do
  name=${t%%:*}
  corpus=tests/fuzz/corpus/${t#*:}
  log=$runs/$name/log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  if [ "$failed" -eq 0 ]; then
    # Minimised: the named seeds stay, and of everything else only what
    # reaches coverage they do not reach joins them.
    min=$runs/$name/min
    mkdir -p "$min"
    for f in "$corpus"/*; do
      [[ -e $f && ! $(basename "$f") =~ ^[0-9a-f]{40}$ ]] && cp "$f" "$min/"
    done
    "$fuzzers/${name}_fuzzer" -merge=1 -rss_limit_mb=2048 "$min" "$corpus" "$runs/$name/new" >"$runs/$name/merge.log" 2>&1
    rm -rf "$corpus"
    mv "$min" "$corpus"
  fi
  printf '%-20s %14s %10s %10s\n' "$name" "${execs:-?}" "${cov:-?}" "$(ls "$corpus" | wc -l)"
done
exit "$failed"
