#include "Tvm_Kernel.h"

#include <cstring>

#include "Tvm_Host.h"
#include "Tvm_Platform.h"

namespace {
Task* currentTask = nullptr;
uint32_t kernelRunning = 0;
uint32_t lastSwitchIn = 0;

// Time-outs are compared as signed differences of 32-bit tick counts, so a
// span of 2^31 ticks or more would read as already passed. A longer wait is
// cut to the longest span that compares correctly: waits end without a
// result and their callers look at their objects again, so waking early is
// harmless, whereas expiring at once would turn a long wait into a busy loop.
constexpr uint32_t kLongestSpan = 0x7FFFFFFFu;

uint32_t SpanTicks(uint32_t us) {
  uint32_t ticks = Tvm_GetPrecisionInterval(us);
  return ticks > kLongestSpan ? kLongestSpan : ticks;
}

bool IsObjectReady(uint8_t type, void* object, uint32_t now) {
  switch (type) {
    case TVM_WAIT_EVENT:
      return Tvm_Event_IsSet(static_cast<EventFlag*>(object)) != 0;
    case TVM_WAIT_FIFO:
      return Tvm_Fifo_GetCount(static_cast<Fifo*>(object)) > 0;
    case TVM_WAIT_MSG_QUEUE:
      return Tvm_MsgQueue_GetFirstLength(static_cast<MsgQueue*>(object)) != 0;
    case TVM_WAIT_EVENT_QUEUE:
      return Tvm_EventQueue_GetCount(static_cast<EventQueue*>(object)) > 0;
    case TVM_WAIT_TIMER_LIST:
      // Checked on the scheduler pass's clock reading: no read of its own.
      return object != nullptr && Tvm_Timer_AnyDueAt(static_cast<TimerList*>(object), now);
    default:
      return false;  // an unknown object never becomes ready; only its time-out ends the wait
  }
}

// The clock is read once per wake of the kernel and that reading serves the
// whole pass (the blocking task's run time, the time-outs, the next task's
// switch-in): every read is a call into the host, and in virtual time the
// host's clock only moves between passes anyway.
void SwitchIn(uint32_t now) {
  Task* task = currentTask;
  uint8_t old = task->state;
  task->state = TVM_TASK_READY;
  ++task->switchCount;
  lastSwitchIn = now;
  if (old == TVM_TASK_NOT_STARTED)
    Host_StartThread(task);
  else
    Host_ResumeThread(task);
}

void SchedulerPass(uint32_t argument, uint32_t now) {
  Task* self = currentTask;
  self->switchArgument = argument;
  self->runTime += now - lastSwitchIn;
  Task* best = nullptr;
  for (;;) {
    uint8_t bestPriority = 0;
    uint32_t shortest = 0xFFFFFFFFu;
    Task* task = self;
    do {
      uint8_t s = task->state;
      if ((s & TVM_TASK_TIMEOUT_ARMED) != 0) {
        int32_t remaining = static_cast<int32_t>(task->wakeUpTime - now);
        if (remaining > 0) {
          s = static_cast<uint8_t>(s & ~TVM_TASK_TIMEOUT_ARMED);
          if (static_cast<uint32_t>(remaining) < shortest) shortest = static_cast<uint32_t>(remaining);
        } else {
          s = TVM_TASK_READY;  // the time-out has passed
        }
      }
      if (s == TVM_TASK_WAITING) {
        for (uint32_t i = 0; i < task->waitCount; ++i) {
          if (IsObjectReady(task->waitTypes[i], task->waitObjects[i], now)) {
            s = TVM_TASK_READY;
            break;
          }
        }
      } else if (s == TVM_TASK_NOT_STARTED) {
        s = TVM_TASK_READY;
      }
      // Less-or-equal: among ready tasks of one priority the last met wins, so
      // the task that just blocked loses every tie.
      if (s == TVM_TASK_READY && bestPriority <= task->priority) {
        best = task;
        bestPriority = task->priority;
      }
      task = task->next;
    } while (task != self);
    if (best != nullptr) break;
    Host_Idle(shortest == 0xFFFFFFFFu ? -1 : static_cast<int64_t>(shortest));
    now = Tvm_GetPrecisionTime();
  }
  currentTask = best;
  SwitchIn(now);
}

void Block(uint8_t state, uint32_t timeout) {
  Task* task = currentTask;
  task->state = state;
  const uint32_t now = Tvm_GetPrecisionTime();
  if (timeout != TVM_NO_TIMEOUT) {
    task->state = static_cast<uint8_t>(task->state | TVM_TASK_TIMEOUT_ARMED);
    task->wakeUpTime = now + SpanTicks(timeout);
  }
  SchedulerPass(0, now);
}

bool KernelActive() { return kernelRunning != 0 && currentTask != nullptr; }

// Cleared for good when the host does not pass over passes (real time, a
// host without the call, or every pass asked for).
bool hostSkips = true;

// Whether the task stays waiting for `span` ticks after `now` at least,
// lowering span to what it allows; false when it may run before that.
bool StaysWaiting(const Task* task, uint32_t now, uint32_t* span) {
  const uint8_t s = task->state;
  if ((s & static_cast<uint8_t>(~TVM_TASK_TIMEOUT_ARMED)) != TVM_TASK_WAITING) return false;
  if ((s & TVM_TASK_TIMEOUT_ARMED) != 0) {
    const auto left = static_cast<int32_t>(task->wakeUpTime - now);
    if (left <= 0) return false;
    if (static_cast<uint32_t>(left) < *span) *span = static_cast<uint32_t>(left);
  }
  for (uint32_t i = 0; i < task->waitCount; ++i) {
    void* object = task->waitObjects[i];
    if (task->waitTypes[i] == TVM_WAIT_TIMER_LIST) {
      if (object != nullptr && !Tvm_Timer_QuietAt(static_cast<TimerList*>(object), now, span)) return false;
    } else if (IsObjectReady(task->waitTypes[i], object, now)) {
      // Other objects change only by an interrupt or the host's input, and
      // the host ends the skip before those.
      return false;
    }
  }
  return true;
}
}  // namespace

void Tvm_Kernel_SkipEmptyPasses(uint32_t sleepUs) {
  if (!hostSkips || !KernelActive()) return;
  Task* self = currentTask;
  // The pass began at the switch-in and has read no clock since (the host
  // checks that): each pass that follows reads it at its sleep, one tick
  // on, and at its wake, one tick after the sleep's span.
  const uint32_t from = lastSwitchIn;
  const uint32_t period = SpanTicks(sleepUs) + 2;
  // Every skipped pass's clock readings stay before what could end the
  // skip natively: the main list's timers and the other tasks' wakes.
  uint32_t span = kLongestSpan;
  if (!Tvm_Timer_QuietAt(Tvm_GetMainTimerList(), from, &span)) return;
  for (const Task* t = self->next; t != self; t = t->next)
    if (!StaysWaiting(t, from, &span)) return;
  const uint32_t most = (span - 1) / period;
  if (most == 0) return;
  const int64_t skipped = Host_SkipPasses(from, period, most);
  if (skipped < 0) {
    hostSkips = false;
    return;
  }
  if (skipped == 0) return;
  const auto n = static_cast<uint32_t>(skipped);
  // What each skipped pass would have counted: one switch-in, one tick of run time.
  self->switchCount += n;
  self->runTime += n;
  lastSwitchIn = from + n * period;
}

void Tvm_Kernel_Reset() {
  currentTask = nullptr;
  hostSkips = true;
  kernelRunning = 0;
}

Task* Tvm_Task_Create(Task* task, void (*entry)(), uint8_t priority, void* stack, uint32_t stackSize) {
  std::memset(static_cast<void*>(task), 0, sizeof *task);
  std::memset(stack, 0xA5, stackSize);
  uintptr_t start = reinterpret_cast<uintptr_t>(stack);
  uintptr_t base = (start + 3) & ~uintptr_t{3};
  uintptr_t end = (start + stackSize) & ~uintptr_t{3};
  task->entry = entry;
  task->stackBase = reinterpret_cast<uint8_t*>(base);
  task->stackSize = end > base ? static_cast<uint32_t>(end - base) : 0;
  task->priority = priority;
  task->state = TVM_TASK_NOT_STARTED;
  Tvm_TimerList_Init(&task->timerList);
  if (currentTask == nullptr) {
    currentTask = task;
    task->next = task;
  } else {
    task->next = currentTask->next;
    currentTask->next = task;
  }
  return task;
}

void Tvm_Kernel_Start() {
  kernelRunning = 0xFFFFFFFFu;
  if (currentTask != nullptr) SwitchIn(Tvm_GetPrecisionTime());
}

void Tvm_Task_Sleep(uint32_t us) {
  if (KernelActive()) {
    currentTask->waitCount = 0;
    Block(TVM_TASK_WAITING, us);
    return;
  }
  // No kernel (headless start): spin on the precision timer.
  uint32_t end = Tvm_GetPrecisionTime() + SpanTicks(us);
  while (static_cast<int32_t>(end - Tvm_GetPrecisionTime()) >= 0) {
  }
}

void Tvm_Task_WaitAny(uint32_t count, const uint8_t* types, void* const* objects, uint32_t timeout) {
  // Without a running kernel there is nobody to hand over to: the caller looks again.
  if (!KernelActive()) return;
  Task* task = currentTask;
  task->waitCount = count;
  task->waitTypes = types;
  task->waitObjects = objects;
  Block(TVM_TASK_WAITING, timeout);
}

void Tvm_Task_WaitOne(uint8_t type, void* object, uint32_t timeout) {
  // The wait keeps pointers to these until the task runs again, which is
  // before this frame ends.
  const uint8_t types[1] = {type};
  void* const objects[1] = {object};
  Tvm_Task_WaitAny(1, types, objects, timeout);
}

void Tvm_Event_Wait(EventFlag* flag, uint32_t timeout) { Tvm_Task_WaitOne(TVM_WAIT_EVENT, flag, timeout); }
void Tvm_Fifo_Wait(Fifo* fifo, uint32_t timeout) { Tvm_Task_WaitOne(TVM_WAIT_FIFO, fifo, timeout); }
void Tvm_MsgQueue_Wait(MsgQueue* queue, uint32_t timeout) {
  Tvm_Task_WaitOne(TVM_WAIT_MSG_QUEUE, queue, timeout);
}
void Tvm_EventQueue_Wait(EventQueue* queue, uint32_t timeout) {
  Tvm_Task_WaitOne(TVM_WAIT_EVENT_QUEUE, queue, timeout);
}
void Tvm_TimerList_Wait(TimerList* list, uint32_t timeout) {
  Tvm_Task_WaitOne(TVM_WAIT_TIMER_LIST, list, timeout);
}

uint32_t Tvm_IsThreaded() { return kernelRunning; }
uint32_t Tvm_Kernel_GetSwitchInTime() { return lastSwitchIn; }
Task* Tvm_Task_GetCurrent() { return currentTask; }
TimerList* Tvm_Task_GetTimerList() { return currentTask != nullptr ? &currentTask->timerList : nullptr; }

uint32_t Tvm_Task_GetStackUnused(const Task* task) {
  if (task == nullptr || task->stackBase == nullptr) return 0;
  uint32_t n = 0;
  while (n < task->stackSize && task->stackBase[n] == 0xA5) ++n;
  return n;
}

uint32_t Tvm_Task_GetCurrentStackUnused() { return Tvm_Task_GetStackUnused(currentTask); }

void Tvm_Task_MarkReady(Task* task) {
  if (task != nullptr) task->state = TVM_TASK_READY;
}

uint32_t Tvm_Counter_Increment(uint32_t* counter) {
  Tvm_EnterCritical();
  uint32_t v = ++*counter;
  Tvm_LeaveCritical();
  return v;
}

uint32_t Tvm_Counter_Decrement(uint32_t* counter) {
  Tvm_EnterCritical();
  uint32_t v = --*counter;
  Tvm_LeaveCritical();
  return v;
}

void Tvm_Task_RunEntry(Task* task) {
  if (task == nullptr) return;
  if (task->entry != nullptr) task->entry();
  // The entry returned: the task counts as not started again and is started
  // afresh on a new host thread the next time it is chosen. This thread is
  // never resumed.
  if (currentTask != task) return;
  task->waitCount = 0;
  Block(TVM_TASK_NOT_STARTED, TVM_NO_TIMEOUT);
}
