#include "Tvm_Platform.h"

#include <atomic>
#include <cstdio>

#include "Tvm_Host.h"

namespace {
// Entered from task threads and the start thread; the count itself is only
// changed by the thread that holds the section, but is read from others.
std::atomic<uint32_t> criticalCount{0};
std::atomic<int> debugPrintOn{0};
char printBuffer[TVM_PRINT_BUFFER_SIZE];
// How many spans the precision-interval conversion keeps.
constexpr uint32_t kKnownSpans = 8;
}  // namespace

uint32_t Tvm_GetPrecisionTime() { return static_cast<uint32_t>(Host_GetPrecisionTimer()); }

uint32_t Tvm_GetPrecisionInterval(uint32_t us) {
  // The host's conversion of a span into timer ticks is fixed for the run, and
  // the kernel and the timers ask for the same few spans on every pass: the
  // answers are kept, each span and its ticks in one word so that a reader on
  // another thread never pairs a span with the ticks of another.
  static std::atomic<uint64_t> known[kKnownSpans] = {};
  static std::atomic<uint32_t> nextSlot{0};
  for (std::atomic<uint64_t>& k : known) {
    uint64_t entry = k.load(std::memory_order_relaxed);
    if (entry != 0 && static_cast<uint32_t>(entry >> 32) == us + 1) return static_cast<uint32_t>(entry);
  }
  auto ticks = static_cast<uint32_t>(Host_GetPrecisionInterval(static_cast<uint64_t>(us)));
  // The span is kept plus one, so that an empty slot (0) matches no span.
  uint32_t slot = nextSlot.fetch_add(1, std::memory_order_relaxed) % kKnownSpans;
  known[slot].store((static_cast<uint64_t>(us + 1) << 32) | ticks, std::memory_order_relaxed);
  return ticks;
}

uint32_t Tvm_GetTicks() { return static_cast<uint32_t>(Host_GetTicksTimer()); }

void Tvm_EnterCritical() {
  Host_SetInterruptsEnabled(false);
  criticalCount.fetch_add(1);
}

void Tvm_LeaveCritical() {
  // A leave without an enter must not wrap the count and keep interrupts off for ever.
  uint32_t count = criticalCount.load();
  if (count == 0) return;
  if (criticalCount.fetch_sub(1) == 1) Host_SetInterruptsEnabled(true);
}

uint32_t Tvm_GetCriticalCount() { return criticalCount.load(); }

void Tvm_JniKernel_VPrintF(const char* format, va_list args) {
  if (format == nullptr) return;
  // Host prints come from several task threads, but only one task runs at a time;
  // the fatal report may come from an interrupt thread, so the buffer is guarded.
  static std::atomic_flag busy = ATOMIC_FLAG_INIT;
  while (busy.test_and_set(std::memory_order_acquire)) {
  }
  std::vsnprintf(printBuffer, sizeof printBuffer, format, args);
  Host_Print(printBuffer);
  busy.clear(std::memory_order_release);
}

void Tvm_JniKernel_PrintF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Tvm_JniKernel_VPrintF(format, args);
  va_end(args);
}

int Tvm_DebugPrint(const char* text) {
  if (debugPrintOn.load() && text != nullptr) Tvm_JniKernel_PrintF("%s", text);
  return 0;
}

void Tvm_SetDebugPrint(int on) { debugPrintOn.store(on != 0); }

int Tvm_TriggerWatchdog() { return 0; }
