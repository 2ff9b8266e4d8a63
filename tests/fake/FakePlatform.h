#pragma once
// The fake platform: stands where the host stands, records what the firmware
// asks of it and answers as a test sets it up.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

struct HostState {
  // Precision time in microseconds; every read moves it on by autoAdvance.
  uint64_t precisionTime = 0;
  uint64_t autoAdvance = 1;
  uint64_t ticks = 0;
  // Every call of the interrupt switch, in order.
  std::vector<bool> interruptSwitches;
  bool interruptsEnabled = true;
  std::string printed;
  int reportFatalCalls = 0;
  int processTimersCalls = 0;
  int initializationCompletedCalls = 0;
  // Number of coming exception checks that find a host exception.
  int pendingExceptions = 0;
  // Device creations in order, with their arguments, e.g. "Led_Create(1:65295)".
  std::vector<std::string> creations;
  // Status a creation returns, by function name (missing: 0).
  std::vector<std::pair<std::string, int>> creationResults;
  std::function<int(int input, int type)> input;
  // Kernel hand-over requests, for tests that run without threads.
  std::vector<std::string> threadCalls;
};

HostState& Host();
// Back to a fresh host: no prints, no creations, interrupts enabled, time 0.
void Reset();

}  // namespace fake
