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
}  // namespace

uint32_t Tvm_GetPrecisionTime() { return static_cast<uint32_t>(Host_GetPrecisionTimer()); }

uint32_t Tvm_GetPrecisionInterval(uint32_t us) {
  return static_cast<uint32_t>(Host_GetPrecisionInterval(static_cast<uint64_t>(us)));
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
