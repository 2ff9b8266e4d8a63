#!/usr/bin/env bash
# Runs every fuzz target within a total time budget in seconds (default 600),
# up to two targets per core (FUZZ_JOBS, default all cores) at once, in as
# many rounds as needed (a second round would leave most cores idle while one
# target runs alone), each starting from its committed corpus; then minimises that corpus
# (tests/fuzz/corpus/<folder>/) together with the new finds, keeping the named
# seeds, and prints executions, executions per second and coverage per
# target. A crash leaves its input in build/fuzz-runs/<target>/ and makes the
# script fail.
#
#   scripts/fuzz.sh [total seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-600}
source scripts/env.sh

# target name : corpus folder
targets=(config_image:config persistents_codec:codec exports_buffer:exports_buffer
         bus_datagram:bus_datagram store_start:store_start store_damage:store_damage
         exports_values:exports_values exports_upload:exports_upload sdkarte_settings:sdkarte_settings)
jobs=$(( 2 * ${FUZZ_JOBS:-$(nproc)} ))
rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
seconds=$(( total / rounds ))
if [ "$seconds" -lt 1 ]; then seconds=1; fi

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVEX_SANITIZE=ON -DTAVEX_BUILD_HOST=OFF >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}_fuzz_target"); done
cmake --build build/test --target "${names[@]}"

fuzzers=build/test/tests/fuzz
runs=build/fuzz-runs
rm -rf "$runs"
failed=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  pids=()
  names=()
  for t in "${targets[@]:first:jobs}"; do
    name=${t%%:*}
    mkdir -p "$runs/$name/new"
    (cd "$runs/$name" && "../../../$fuzzers/${name}_fuzzer" -max_total_time="$seconds" -timeout=20 \
       -rss_limit_mb=2048 -print_final_stats=1 new "../../../tests/fuzz/corpus/${t#*:}" >log 2>&1) &
    pids+=($!)
    names+=("$name")
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "${names[$i]}: FAILED, see $runs/${names[$i]}/log" >&2
      failed=1
    fi
  done
done

printf '%-20s %14s %10s %10s %10s\n' target executions 'per second' coverage corpus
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
  rate=?
  if [ -n "${execs:-}" ]; then rate=$(( execs / seconds )); fi
  printf '%-20s %14s %10s %10s %10s\n' "$name" "${execs:-?}" "$rate" "${cov:-?}" "$(ls "$corpus" | wc -l)"
done
exit "$failed"
