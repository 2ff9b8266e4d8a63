#include "fake/FakePlatform.h"

#include <cstdio>
#include <string>

#include "Tvm_Devices.h"
#include "Tvm_Host.h"
#include "Tvm_Kernel.h"
#include "Tvm_Result.h"

namespace fake {

HostState& Host() {
  static HostState state;
  return state;
}

void Reset() { Host() = HostState{}; }

namespace {
int Creation(const std::string& name, const std::string& args) {
  Host().creations.push_back(name + "(" + args + ")");
  for (auto& [n, r] : Host().creationResults)
    if (n == name) return r;
  return 0;
}

std::string Join(int count, const int* values) {
  std::string s = std::to_string(count) + ":";
  for (int i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(values[i]);
  return s;
}
}  // namespace

}  // namespace fake

using fake::Host;

uint64_t Host_GetPrecisionTimer() {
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

int Uart_Create(int count, const int* baudRates, Fifo**) {
  return fake::Creation("Uart_Create", fake::Join(count, baudRates));
}
int Led_Create(int count, const int* params) { return fake::Creation("Led_Create", fake::Join(count, params)); }
int Display_Create(int kind, int width, int height) {
  return fake::Creation("Display_Create",
                        std::to_string(kind) + "," + std::to_string(width) + "," + std::to_string(height));
}
int Buttons_Create(int count, const int* ids) { return fake::Creation("Buttons_Create", fake::Join(count, ids)); }
int Input_Create(int count, const int* masks) { return fake::Creation("Input_Create", fake::Join(count, masks)); }
int Output_Create(int count, const int* masks) { return fake::Creation("Output_Create", fake::Join(count, masks)); }
int Storage_Create(int count, const int* codes) { return fake::Creation("Storage_Create", fake::Join(count, codes)); }
int File_Create(int a, int b) { return fake::Creation("File_Create", std::to_string(a) + "," + std::to_string(b)); }

int Input_GetValueForType(int input, int type, int* value) {
  int v = Host().input ? Host().input(input, type) : 0;
  if (value != nullptr) *value = v;
  return 0;
}
