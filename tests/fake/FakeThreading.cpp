/*
 * Runs each kernel task on its own detached thread and passes control between them with
 * semaphores, so that one thread at a time runs kernel code. A hand-over wakes or creates the
 * target thread and then parks the caller on its own semaphore. The running pointer says whose
 * semaphore that is. RunKernel waits on a separate semaphore, which Finish releases.
 */
#include "fake/FakeThreading.h"

#include <chrono>
#include <semaphore>
#include <string>
#include <thread>

#include "Tvm_Host.h"
#include "Tvm_Kernel.h"
#include "fake/FakePlatform.h"

namespace fake {
namespace {

// The host thread of one task. Records are never freed: parked threads keep
// waiting on them until the process ends.
struct HostThread {
  std::binary_semaphore resume{0};
};

// The thread that runs library code for a task now (none on the start thread).
HostThread* running = nullptr;
std::binary_semaphore finished{0};

[[noreturn]] void ParkForEver() {
  std::binary_semaphore never{0};
  for (;;) never.acquire();
}

void Park(HostThread* self) {
  // The start thread has no record, so nothing could wake it again.
  if (self == nullptr) ParkForEver();
  self->resume.acquire();
}

void NoteRunning() {
  // After a wake-up, running still names the thread that handed over; the kernel's current task
  // puts it right.
  Task* current = Tvm_Task_GetCurrent();
  running = current != nullptr ? static_cast<HostThread*>(current->hostThread) : nullptr;
}

}  // namespace

ThreadingState& Threading() {
  static ThreadingState state;
  return state;
}

bool RunKernel(const std::function<void()>& createTasks) {
  Threading() = ThreadingState{};
  running = nullptr;
  createTasks();
  std::thread start([] { Tvm_Kernel_Start(); });
  start.detach();
  return finished.try_acquire_for(std::chrono::seconds(60));
}

void Finish() {
  finished.release();
  ParkForEver();
}

}  // namespace fake

void Host_StartThread(Task* task) {
  fake::Host().threadCalls.push_back("start");
  fake::Threading().started.push_back(task);
  auto* thread = new fake::HostThread;
  // Taken before the new thread exists, because that thread overwrites running.
  fake::HostThread* self = fake::running;
  std::thread t([task, thread] {
    task->hostThread = thread;
    fake::running = thread;
    Tvm_Task_RunEntry(task);
  });
  t.detach();
  // If the new thread resumes this one before it parks, the semaphore keeps the release and the
  // wake-up is not lost.
  fake::Park(self);
  fake::NoteRunning();
}

void Host_ResumeThread(Task* task) {
  fake::Host().threadCalls.push_back("resume");
  fake::Threading().resumed.push_back(task);
  auto* to = static_cast<fake::HostThread*>(task->hostThread);
  fake::HostThread* self = fake::running;
  // A task that resumes itself carries on without parking.
  if (to != self) {
    to->resume.release();
    fake::Park(self);
  }
  fake::NoteRunning();
}

void Host_Idle(int64_t ticks) {
  fake::Host().threadCalls.push_back("idle " + std::to_string(ticks));
  fake::Threading().idles.push_back(ticks);
  if (fake::Threading().onIdle) {
    fake::Threading().onIdle(ticks);
  } else {
    fake::Host().precisionTime += ticks >= 0 ? static_cast<uint64_t>(ticks) : 1000u;
  }
}

int64_t Host_SkipPasses(uint32_t from, uint32_t period, uint32_t most) {
  if (!fake::Threading().onSkip) return -1;
  return fake::Threading().onSkip(from, period, most);
}
