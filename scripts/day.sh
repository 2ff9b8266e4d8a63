#!/usr/bin/env bash
# Runs the controller on a simulated installation in virtual time and writes
# the trace (trace.csv), its chart (chart.png) and a summary (summary.txt)
# into the output folder, with a progress line while it runs.
#
#   scripts/day.sh [--installation NAME|FILE] [--weather sunny|cloudy] [--days N] [--out DIR]
#
# Defaults: the one-collector-one-store installation (one-store), one sunny
# day, out/. Installations: host/installations/*.txt (one-store, two-stores,
# solar-heating, full) or a file of one's own. Further options go to the run:
# --scenario FILE (points and events over time; host/installations/
# winter.scenario is a day at -5 degrees C for solar-heating), --start hh:mm,
# --end hh:mm, --trace SECONDS (seconds between two rows of the trace).
set -euo pipefail
here="$PWD"
args=()
out="out"
usage="usage: scripts/day.sh [--installation NAME|FILE] [--weather sunny|cloudy] [--days N] [--out DIR] [--scenario FILE] [--start hh:mm] [--end hh:mm] [--trace SECONDS]"
# An option without its value is one line and exit code 2, as the run's own mistakes are.
needs_value() {
  if [ $# -lt 2 ] || [ -z "$2" ] || [[ "$2" == --* ]]; then
    echo "$1 needs a value; $usage" >&2
    exit 2
  fi
}
while [ $# -gt 0 ]; do
  case "$1" in
    --out) needs_value "$@"; out="$2"; shift 2 ;;
    --installation|--scenario)
      needs_value "$@"
      value="$2"
      # A file given relative to where the script was called from.
      if [ -f "$here/$value" ]; then value="$here/$value"; fi
      args+=("$1" "$value"); shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
case "$out" in /*) ;; *) out="$here/$out" ;; esac
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/env.sh
cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF >/dev/null
cmake --build build/host >/dev/null
# A small heap and the serial collector keep a run of days within a few
# hundred megabytes: the run keeps little, and one thread does the work.
exec java -Xmx160m -XX:+UseSerialGC -Dtavex.library="$PWD/build/host/host/libtavexvm.so" \
  -cp build/host/host/tavexvm-host.jar de.tavex.tavexvm.sim.DayRun --out "$out" "${args[@]}"
