#!/usr/bin/env bash
# Runs every fuzz target within a total time budget in seconds (default 600),
# each starting from its committed corpus; then minimises that corpus
# (tests/fuzz/corpus/<folder>/) together with the new finds, keeping the named
# seeds, and prints executions, executions per second and coverage per
# target. A crash leaves its input in build/fuzz-runs/<target>/ and makes the
# script fail.
#
# Each core (FUZZ_JOBS, default all) is a slot that runs its targets one
# after another, each for its share of the budget. The targets that run the
# whole firmware per input (slowest first in the list below) get a slot of
# their own as long as there are slots enough; the fast ones, which reach
# millions of inputs in a fraction of the time, share the slots left over, so
# no target runs beside another on one core.
#
#   scripts/fuzz.sh [total seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-600}
source scripts/env.sh

# target name : corpus folder, the slowest per input first
targets=(store_start:store_start store_damage:store_damage sdkarte_settings:sdkarte_settings
         exports_upload:exports_upload bus_datagram:bus_datagram exports_values:exports_values
         persistents_codec:codec exports_buffer:exports_buffer config_image:config)
count=${#targets[@]}
slots=${FUZZ_JOBS:-$(nproc)}
if [ "$slots" -gt "$count" ]; then slots=$count; fi
if [ "$slots" -lt 1 ]; then slots=1; fi
# Target j gets slot j while there are slots; the rest join the slots from
# the last (the fastest targets) backwards.
slot_of=()
for ((j = 0; j < count; ++j)); do
  if [ "$j" -lt "$slots" ]; then slot_of+=("$j"); else slot_of+=($(( slots - 1 - (j - slots) % slots ))); fi
done
seconds_of=()
for ((j = 0; j < count; ++j)); do
  shared=0
  for s in "${slot_of[@]}"; do [ "$s" -eq "${slot_of[$j]}" ] && shared=$((shared + 1)); done
  share=$(( total / shared ))
  if [ "$share" -lt 1 ]; then share=1; fi
  seconds_of+=("$share")
done

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVEX_SANITIZE=ON -DTAVEX_BUILD_HOST=OFF >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}_fuzz_target"); done
cmake --build build/test --target "${names[@]}"

fuzzers=build/test/tests/fuzz
runs=build/fuzz-runs
rm -rf "$runs"
failed=0
# One slot: its targets one after another; fails when one of them failed.
run_slot() {
  local slot=$1 bad=0 j name t
  for ((j = 0; j < count; ++j)); do
    [ "${slot_of[$j]}" -eq "$slot" ] || continue
    t=${targets[$j]}
    name=${t%%:*}
    mkdir -p "$runs/$name/new"
    if ! (cd "$runs/$name" && "../../../$fuzzers/${name}_fuzzer" -max_total_time="${seconds_of[$j]}" -timeout=20 \
            -rss_limit_mb=2048 -print_final_stats=1 new "../../../tests/fuzz/corpus/${t#*:}" >log 2>&1); then
      echo "$name: FAILED, see $runs/$name/log" >&2
      bad=1
    fi
  done
  return "$bad"
}
pids=()
for ((slot = 0; slot < slots; ++slot)); do
  run_slot "$slot" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  if ! wait "$pid"; then failed=1; fi
done

printf '%-20s %8s %14s %10s %10s %10s\n' target seconds executions 'per second' coverage corpus
for ((j = 0; j < count; ++j)); do
  t=${targets[$j]}
  name=${t%%:*}
  seconds=${seconds_of[$j]}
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
  printf '%-20s %8s %14s %10s %10s %10s\n' "$name" "$seconds" "${execs:-?}" "$rate" "${cov:-?}" "$(ls "$corpus" | wc -l)"
done
exit "$failed"
