#!/usr/bin/env bash
# Measures the controller on this machine and prints each figure beside its
# target: a main-cycle pass of the idle and of the full installation, one
# control cycle, settings block A through the storage codec and back, describe
# and print of every value, one menu redraw (Google Benchmark, bench/), a
# simulated day of the full installation and of the idle controller in the
# Java host in virtual time against the wall clock (with the run's processor
# time, its share beside the firmware's own work and its peak resident
# memory), and the firmware's static memory. Not part of the test run. The
# machine's load is printed with the figures: on a shared machine they are rough.
#
#   scripts/bench.sh [--no-day] [--week] [--out DIR]
#
# --no-day leaves out the two simulated days (minutes of wall time each).
# --week adds a run of seven simulated days of the full installation
# (scripts/day.sh --installation full --days 7) with its peak resident memory
# beside that of the single day, which shows whether memory stays flat.
# The results also go to DIR (build/bench/results by default): the
# benchmark's JSON and the day runs' summaries.
set -euo pipefail
days=1
week=0
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --no-day) days=0; shift ;;
    --week) week=1; shift ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
here="$PWD"
cd "$(dirname "$0")/.."
case "$out" in "") out="$PWD/build/bench/results" ;; /*) ;; *) out="$here/$out" ;; esac
scripts/setup.sh
source scripts/env.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-3}"

# The benchmarks and the shared library are built as the host's runs use them.
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF \
  -DTAVEX_BUILD_HOST=OFF -DTAVEX_BUILD_BENCH=ON >/dev/null
cmake --build build/bench >/dev/null
cmake -S . -B build/host -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVEX_BUILD_TESTS=OFF >/dev/null
cmake --build build/host >/dev/null
mkdir -p "$out"

echo "Benchmarks ..." >&2
build/bench/bench/tavex_bench --benchmark_min_time=0.5 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out/bench.json" --benchmark_out_format=json \
  >/dev/null 2>"$out/bench.err"

library="$PWD/build/host/host/libtavexvm.so"
jar="$PWD/build/host/host/tavexvm-host.jar"
full_s=""
idle_s=""
# "wall-seconds cpu-seconds peak-KiB" of one run, the run's own output kept in a file.
timed() {
  local log="$1"
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$log.time" "$@" >"$log" 2>&1
  python3 -c "w, u, s, m = open('$log.time').read().split()[-4:]; print(f'{float(w):.1f},{float(u) + float(s):.1f},{m}')"
}
# The day runs' JVM as scripts/day.sh starts it.
day_jvm="-Xmx160m -XX:+UseSerialGC"
if [ "$days" = 1 ]; then
  echo "A simulated day of the full installation ..." >&2
  rm -rf "$out/day-full"
  full_s=$(timed "$out/day-full.log" java $day_jvm -Dtavex.library="$library" -cp "$jar" de.tavex.tavexvm.sim.DayRun \
    --installation host/installations/full.txt --out "$out/day-full")
  echo "A simulated day of the idle controller ..." >&2
  rm -rf "$out/day-idle"
  mkdir -p "$out/day-idle"
  idle_s=$(timed "$out/day-idle.log" java $day_jvm -Dtavex.library="$library" -cp "$jar" de.tavex.tavexvm.sim.Simulator \
    --virtual --seconds 86400 --quiet --data "$out/day-idle")
fi

week_s=""
if [ "$week" = 1 ]; then
  echo "Seven simulated days of the full installation ..." >&2
  rm -rf "$out/week-full"
  week_s=$(timed "$out/week-full.log" java $day_jvm -Dtavex.library="$library" -cp "$jar" de.tavex.tavexvm.sim.DayRun \
    --installation host/installations/full.txt --days 7 --out "$out/week-full")
fi

# Static memory: the shared library's initialised data and zeroed data.
size -A "$library" >"$out/size.txt"

python3 - "$out" "$full_s" "$idle_s" "$week_s" <<'PY'
import json, os, platform, sys
out, full_s, idle_s, week_s = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
data = json.load(open(os.path.join(out, "bench.json")))
ctx = data["context"]
runs = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") == "median":
        runs[b["run_name"]] = b

def seconds(name, counter=None):
    b = runs.get(name)
    if b is None:
        return None
    if counter:
        return b[counter]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["cpu_time"] * scale

def fmt_time(s):
    if s is None:
        return "-"
    for unit, f in (("s", 1), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if s >= f:
            return f"{s / f:.3g} {unit}"
    return f"{s / 1e-9:.3g} ns"

rows = []
def row(what, value, target, ok, note=""):
    rows.append((what, value, target, "-" if ok is None else ("yes" if ok else "NO"), note))

for name, what in (("BM_MainCyclePass_Idle", "main-cycle pass, idle controller"),
                   ("BM_MainCyclePass_Full", "main-cycle pass, full installation")):
    s = seconds(name, "pass")
    row(what, fmt_time(s), "< 200 us (1 % of 20 ms)", None if s is None else s < 200e-6,
        "" if s is None else f"{s / 20e-3 * 100:.4f} % of 20 ms")
s = seconds("BM_ControlCycle_Full")
row("control cycle, full installation", fmt_time(s), "< 10 ms (1 % of 1 s)", None if s is None else s < 10e-3,
    "" if s is None else f"{s / 1 * 100:.3f} % of 1 s")
s = seconds("BM_BlockA_Codec")
row("block A to key-value buffers and back", fmt_time(s), "< 1 ms", None if s is None else s < 1e-3,
    f"{ctx.get('block_a_bytes', '?')} bytes")
s = seconds("BM_DescribePrint_AllValues")
row("describe and print every value", fmt_time(s), "-", None,
    f"{ctx.get('value_count', '?')} values" + ("" if s is None else
        f", {s / float(ctx.get('value_count', 1)) * 1e9:.0f} ns each"))
s = seconds("BM_MenuRedraw")
row("one menu redraw (main menu)", fmt_time(s), "-", None)
day = 86400.0
# The firmware's own work per simulated second: one iteration of the pass
# benchmark is a simulated second of the main loop.
own = {"full": seconds("BM_MainCyclePass_Full"), "idle": seconds("BM_MainCyclePass_Idle")}
for key, what in (("idle", "idle controller"), ("full", "full installation")):
    s = own[key]
    row(f"firmware's own work per simulated second, {what}", fmt_time(s), "-", None,
        "" if s is None else f"{s * day:.1f} s a day")
for key, given, what, target, limit in (("full", full_s, "full installation", "< 20 s (speed-up > 4,320)", 20),
                                        ("idle", idle_s, "idle controller", "< 12 s", 12)):
    if not given:
        continue
    wall, cpu, kib = given.split(",")
    f, c, mib = float(wall), float(cpu), int(kib) / 1024
    row(f"simulated day, {what}", f"{f:.1f} s", target, f < limit, f"speed-up {day / f:,.0f}, {c:.1f} s of CPU")
    s = own[key]
    if s is not None:
        ratio = c / (s * day)
        row(f"day run's CPU over the firmware's own work, {what}", f"{ratio:.1f}", "<= 2", ratio <= 2)
    row(f"day run's peak resident memory, {what}", f"{mib:.0f} MiB", "< 300 MiB", mib < 300)
if week_s:
    wall, cpu, kib = week_s.split(",")
    f, c, mib = float(wall), float(cpu), int(kib) / 1024
    row("seven simulated days, full installation", f"{f:.1f} s", "-", None,
        f"speed-up {7 * day / f:,.0f}, {c:.1f} s of CPU")
    row("peak resident memory over seven days, full installation", f"{mib:.0f} MiB", "< 300 MiB", mib < 300)

sections = {}
for line in open(os.path.join(out, "size.txt")):
    w = line.split()
    if len(w) >= 2 and w[0].startswith(".") and w[1].isdigit():
        sections[w[0]] = int(w[1])
a, b, r = (int(ctx.get(k, 0)) for k in ("block_a_bytes", "block_b_bytes", "ram_block_bytes"))
static = sections.get(".data", 0) + sections.get(".bss", 0)
row("static memory (.data + .bss of the library)", f"{static:,} B", "-", None,
    f".data {sections.get('.data', 0):,} B, .bss {sections.get('.bss', 0):,} B; "
    f"blocks A {a:,} + B {b:,} + RAM {r:,} = {a + b + r:,} B of it")

cpu = ""
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
print(f"Machine: {cpu or platform.processor()}, {ctx.get('num_cpus', '?')} CPUs, "
      f"load average {', '.join(f'{x:.1f}' for x in ctx.get('load_avg', []))}, {platform.system()} {platform.release()}")
import datetime
print(f"Taken: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC; benchmark times are the median CPU time of three runs")
print()
w = [max(len(str(x[i])) for x in rows + [("Figure", "Measured", "Target", "Met", "")]) for i in range(4)]
head = ("Figure", "Measured", "Target", "Met", "Note")
print("  ".join(str(head[i]).ljust(w[i]) for i in range(4)) + "  " + head[4])
print("  ".join("-" * w[i] for i in range(4)) + "  " + "-" * 4)
for x in rows:
    print("  ".join(str(x[i]).ljust(w[i]) for i in range(4)) + "  " + x[4])
PY
