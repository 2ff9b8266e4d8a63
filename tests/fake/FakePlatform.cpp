/*
 * Plays the host for the firmware: each Host_ function records its call in, or answers from, the
 * one state that Host() hands out. A test calls Reset, sets the answers it wants, runs firmware
 * code and reads the record afterwards.
 */
#include "fake/FakePlatform.h"

#include "fake/FakeDevices.h"

#include <cstdio>
#include <string>

#include "Tvm_Host.h"
#include "Tvm_Kernel.h"
#include "Tvm_Result.h"

namespace fake {

HostState& Host() {
  static HostState state;
  return state;
}

void Reset() {
  // Assigned in place, so references to the state taken earlier stay valid.
  Host() = HostState{};
  ResetDevices();
}

}  // namespace fake

using fake::Host;

uint64_t Host_GetPrecisionTimer() {
  // The caller gets the time before the step: from 0 with autoAdvance 1, successive reads give 0,
  // 1, 2.
  uint64_t t = Host().precisionTime;
  Host().precisionTime += Host().autoAdvance;
  return t;
}
uint64_t Host_GetPrecisionInterval(uint64_t us) { return us; }
uint64_t Host_GetTicksTimer() { return Host().ticks; }

void Host_SetInterruptsEnabled(bool enabled) {
  Host().interruptSwitches.push_back(enabled);
  Host().interruptsEnabled = enabled;
}

void Host_Print(const char* text) {
  Host().printed += text;
  // Death tests read the fatal report from the error output.
  std::fputs(text, stderr);
}

void Host_ThrowOutOfMemory(const char*) {}

int Host_CheckException() {
  if (Host().pendingExceptions > 0) {
    --Host().pendingExceptions;
    return TVM_ERR_FATAL;
  }
  return 0;
}

int Host_LookupControllerMethods() { return 0; }
void Host_ProcessTimers() { ++Host().processTimersCalls; }
void Host_ReportFatalError() {
  ++Host().reportFatalCalls;
  std::fputs("<reportFatalError>\n", stderr);
}
void Host_InitializationCompleted() { ++Host().initializationCompletedCalls; }
