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
# --end hh:mm, --trace SECONDS (seconds between two rows of the trace);
# --resume FILE, alone, carries on a run a power cut ended from the state it
# saved (FILE is the run folder's power-cut.properties; the run starts it).
# Paths are taken as typed, a relative one from the folder day.sh is called
# from (also a file that is not there: it is named as missing).
#
# TAVEX_HOST_BUILD=DIR runs the host of an existing build folder (DIR/host
# holds libtavexvm.so and tavexvm-host.jar) without setting up or building.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: scripts/day.sh [--installation NAME|FILE] [--weather sunny|cloudy] [--days N] [--out DIR] [--scenario FILE] [--start hh:mm] [--end hh:mm] [--trace SECONDS] [--help] | --resume FILE"
# An option without its value is one line and exit code 2, as the run's own mistakes are.
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -h|--help)
      echo "$usage"
      sed -n '2,17s/^# \{0,1\}//p' "$0"
      exit 0 ;;
    --installation|--weather|--days|--out|--scenario|--start|--end|--trace|--resume)
      next="${args[i + 1]-}"
      if [ $((i + 1)) -ge ${#args[@]} ] || [ -z "$next" ] || [[ "$next" == --* ]]; then
        echo "${args[i]} needs a value; $usage" >&2
        exit 2
      fi
      i=$((i + 1)) ;;
  esac
done
host_build_quiet=1
source "$root/scripts/host_build.sh"
source "$root/scripts/utf8_locale.sh"
# A small heap and the serial collector keep a run of days within a few
# hundred megabytes: the run keeps little, and one thread does the work.
exec java -Xmx160m -XX:+UseSerialGC -Dtavex.library="$build/host/libtavexvm.so" \
  -cp "$build/host/tavexvm-host.jar" de.tavex.tavexvm.sim.DayRun "$@"
