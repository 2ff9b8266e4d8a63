#pragma once
// Real threads for the kernel's tasks in unit tests: every task runs on a
// thread of its own with one binary semaphore, the way the Java host does it.
#include <cstdint>
#include <functional>
#include <vector>

struct Task;

namespace fake {

struct ThreadingState {
  // Kernel hand-overs in order: the task started or resumed.
  std::vector<Task*> started;
  std::vector<Task*> resumed;
  // Every idle request with its tick limit (-1: none).
  std::vector<int64_t> idles;
  // Called on every idle (plays an interrupt); without it an idle moves the
  // fake clock on by its limit, or by 1,000 ticks when it has none.
  std::function<void(int64_t ticks)> onIdle;
  // Answers the kernel's offer to pass over empty passes (from, period,
  // most); without it the fake host never does (-1).
  std::function<int64_t(uint32_t from, uint32_t period, uint32_t most)> onSkip;
};

ThreadingState& Threading();

// Calls createTasks, then starts the kernel on a start thread of its own that
// is parked for ever, and waits until a task calls Finish. False when no task
// finished within the guard time (a hang).
bool RunKernel(const std::function<void()>& createTasks);

// Called on a task thread: hands control back to the test and parks this
// thread for ever, so the kernel stays where it is.
[[noreturn]] void Finish();

}  // namespace fake
