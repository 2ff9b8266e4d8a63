// The firmware's costs on this machine: a main-cycle pass of the idle and of
// the full installation, one control cycle, settings block A through the
// storage codec and back, describe and print of every value, one menu
// redraw. scripts/bench.sh runs this and sets the figures beside their
// targets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Bench_Firmware.h"
#include "Menu_Tables.h"
#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Pages.h"
#include "Persistents_Store.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Text.h"
#include "menu/Menu_Engine.h"

namespace {

std::string FullInstallation() {
  const char* given = std::getenv("TAVEX_BENCH_INSTALLATION");
  return given != nullptr ? given : TAVEX_SOURCE_DIR "/host/installations/full.txt";
}

bool Prepare(benchmark::State& state, bool full) {
  if (bench::Install(full ? FullInstallation() : std::string())) return true;
  state.SkipWithError("the installation cannot be set up");
  return false;
}

// One iteration is a simulated second of the timer task; the figure is the
// time of one main-cycle pass (the second's time over its passes). The other
// tasks' work of the second runs outside the measured time.
void MainCyclePass(benchmark::State& state, bool full) {
  if (!Prepare(state, full)) return;
  int64_t passes = 0;
  for (auto _ : state) {
    passes += bench::MainCycleSecond();
    state.PauseTiming();
    bench::WorkerSecond();
    bench::ForgetDeviceRecords();
    state.ResumeTiming();
  }
  state.counters["pass"] = benchmark::Counter(static_cast<double>(passes),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_MainCyclePass_Idle(benchmark::State& state) { MainCyclePass(state, false); }
void BM_MainCyclePass_Full(benchmark::State& state) { MainCyclePass(state, true); }
BENCHMARK(BM_MainCyclePass_Idle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainCyclePass_Full)->Unit(benchmark::kMillisecond);

void BM_ControlCycle_Full(benchmark::State& state) {
  if (!Prepare(state, true)) return;
  int n = 0;
  for (auto _ : state) {
    bench::ControlCycle();
    if (++n % 64 == 0) {
      state.PauseTiming();
      bench::ForgetDeviceRecords();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_ControlCycle_Full)->Unit(benchmark::kMicrosecond);

// Block A written into key-value buffers page by page, each page read back
// into the block, as the settings store writes and reads its key-value copy.
void BM_BlockA_Codec(benchmark::State& state) {
  bench::Start();
  PersistentStore store = *Persistents_GetMainStore();
  store.dataStart = store.descriptor->blockA;
  store.dataLength = store.descriptor->sizeA;
  const int length = Persistents_PayloadSize(&store);
  int64_t pages = 0;
  for (auto _ : state) {
    uint16_t next = 0;
    store.formatWord = -1;
    int more = 1;
    while (more == 1) {
      more = Persistents_StorageToBuffer(&store, &next, length);
      if (more < 0 || Persistents_BufferToStorage(&store, length) < 0) {
        state.SkipWithError("the codec failed");
        return;
      }
      ++pages;
    }
  }
  state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BlockA_Codec)->Unit(benchmark::kMicrosecond);

// Every value of the directory described and printed with its unit, as the
// menus and the exports do.
void BM_DescribePrint_AllValues(benchmark::State& state) {
  bench::Start();
  const uint32_t count = Values_GetCount();
  for (auto _ : state) {
    for (uint32_t i = 0; i < count; ++i) {
      ValueId id = Values_GetIdAt(i);
      ValueInfo info;
      int32_t v = Values_GetById(id);
      benchmark::DoNotOptimize(Values_DescribeById(id, v, &info));
      Values_ClearLine();
      Values_AppendTextById(id, v, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT);
    }
  }
  state.counters["values"] = static_cast<double>(count);
}
BENCHMARK(BM_DescribePrint_AllValues)->Unit(benchmark::kMicrosecond);

// The main menu's list drawn again: the redraw request taken by the pump,
// every row's text and value, the framebuffer handed to the display.
void BM_MenuRedraw(benchmark::State& state) {
  if (!Prepare(state, true)) return;
  Menu_Enter(MENU_Hauptmenu);
  int n = 0;
  for (auto _ : state) {
    Menu_RequestRedraw();
    Menu_PumpEvents();
    if (++n % 1024 == 0) {
      state.PauseTiming();
      bench::ForgetDeviceRecords();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MenuRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The sizes of the structures the firmware keeps for the whole run, for the
  // static-memory figure beside the library's .data and .bss.
  benchmark::AddCustomContext("block_a_bytes", std::to_string(PERSISTENTS_BLOCK_A_SIZE));
  benchmark::AddCustomContext("block_b_bytes", std::to_string(PERSISTENTS_BLOCK_B_SIZE));
  benchmark::AddCustomContext("ram_block_bytes", std::to_string(PERSISTENTS_RAM_BLOCK_SIZE));
  benchmark::AddCustomContext("value_count", std::to_string(Values_GetCount()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
