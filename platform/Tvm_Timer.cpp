/*
 * Serves lists of software timers. A list links storage supplied by the caller into two chains:
 * timers polled for a ready trigger, and one-shot entries that carry a due time. A periodic timer
 * sits on the first chain but runs through an entry embedded in it, scheduled anew after a run
 * until its limit is reached. A timer is initialised, then added to a list; the run loop then
 * alternates between waiting and a pass over both chains.
 */
#include "Tvm_Timer.h"

#include <cstring>

#include "Tvm_Fatal.h"
#include "Tvm_Kernel.h"
#include "Tvm_Platform.h"

namespace {
TimerList mainTimerList;

// The kind decides what type the trigger pointer is cast to, so the two must be set together, as
// InitTriggered does.
bool IsTriggerReady(const Timer* timer) {
  switch (timer->kind) {
    case TVM_TIMER_PERIODIC:
      return false;
    case TVM_TIMER_EVENT:
      return Tvm_Event_IsSet(static_cast<const EventFlag*>(timer->trigger)) != 0;
    case TVM_TIMER_EVENT_QUEUE:
      return Tvm_EventQueue_GetCount(static_cast<const EventQueue*>(timer->trigger)) > 0;
    case TVM_TIMER_FIFO:
      return Tvm_Fifo_GetCount(static_cast<const Fifo*>(timer->trigger)) > 0;
    default:
      Tvm_AssertFailed();
  }
}

// Clears the link too, so a timer still on a chain must not be initialised again: the timers
// behind it would be cut off.
int InitTriggered(Timer* timer, Timer_Callback callback, uint8_t kind, void* trigger) {
  std::memset(static_cast<void*>(timer), 0, sizeof *timer);
  timer->callback = callback;
  timer->kind = kind;
  timer->trigger = trigger;
  return 0;
}

// Removes the entry from the timed chain; false when it is not in it.
bool Unlink(TimerList* list, TimedEntry* entry) {
  // Compares addresses only and reads no field of an entry it has not found, so Schedule may pass
  // one that was never initialised.
  TimedEntry* prev = nullptr;
  for (TimedEntry* e = list->timed; e != nullptr; prev = e, e = e->next) {
    if (e != entry) continue;
    if (prev != nullptr)
      prev->next = e->next;
    else
      list->timed = e->next;
    e->next = nullptr;
    return true;
  }
  return false;
}

// The run is counted before the callback, which therefore sees 1 on its first run. With a limit of
// 3, runs 1 and 2 rearm the timer and run 3 does not.
int PeriodicRunStep(TimedEntry* entry) {
  auto* timer = static_cast<PeriodicTimer*>(entry->argument);
  ++timer->runCount;
  int r = timer->callback != nullptr ? timer->callback(timer) : 0;
  if (timer->runLimit == 0 || timer->runCount < timer->runLimit) Tvm_Timer_Rearm(timer->list, timer);
  return r;
}
}  // namespace

int Tvm_TimerList_Init(TimerList* list) {
  list->triggered = nullptr;
  list->timed = nullptr;
  list->stop = 0;
  return 0;
}

int Tvm_TimerList_Stop(TimerList* list) {
  list->stop = 1;
  return 0;
}

int Tvm_Timer_InitPeriodic(TimerList*, PeriodicTimer* timer, Timer_Callback callback, uint32_t period,
                           uint32_t window, uint32_t runLimit) {
  std::memset(static_cast<void*>(timer), 0, sizeof *timer);
  timer->kind = TVM_TIMER_PERIODIC;
  timer->callback = callback;
  timer->period = period;
  timer->window = window;
  timer->runLimit = runLimit;
  // Periods count from here, not from Add: initialised at tick 1000 with a period of 100 ticks and
  // added at 1050, the timer is first due at 1100.
  timer->lastDue = Tvm_GetPrecisionTime();
  return 0;
}

int Tvm_Timer_InitEventTriggered(TimerList*, Timer* timer, Timer_Callback callback, EventFlag* flag) {
  return InitTriggered(timer, callback, TVM_TIMER_EVENT, flag);
}

int Tvm_Timer_InitQueueTriggered(TimerList*, Timer* timer, Timer_Callback callback, EventQueue* queue) {
  return InitTriggered(timer, callback, TVM_TIMER_EVENT_QUEUE, queue);
}

int Tvm_Timer_InitFifoTriggered(TimerList*, Timer* timer, Timer_Callback callback, Fifo* fifo) {
  return InitTriggered(timer, callback, TVM_TIMER_FIFO, fifo);
}

int Tvm_Timer_Add(TimerList* list, Timer* timer) {
  // Adding a timer that is already on the chain would link it to itself.
  for (Timer* t = list->triggered; t != nullptr; t = t->next)
    if (t == timer) return 0;
  timer->list = list;
  // New timers go to the head, so one added by a trigger callback is not reached by the pass under
  // way.
  timer->next = list->triggered;
  list->triggered = timer;
  if (timer->kind == TVM_TIMER_PERIODIC) Tvm_Timer_Rearm(list, static_cast<PeriodicTimer*>(timer));
  return 0;
}

int Tvm_Timer_Rearm(TimerList* list, PeriodicTimer* timer) {
  uint32_t now = Tvm_GetPrecisionTime();
  uint32_t period = Tvm_GetPrecisionInterval(timer->period);
  uint32_t window = Tvm_GetPrecisionInterval(timer->window);
  uint32_t next;
  // A period of 0 ticks is due at once, and must not reach the division below.
  if (period == 0) {
    next = now;
  } else {
    // Last due at 1000 with a period of 100: at 1350 k is 3 and next is 1300, already due, with
    // 1400 to follow. The unsigned difference survives a counter wrap but needs lastDue not to be
    // ahead of now.
    uint32_t k = (now - timer->lastDue) / period;
    // Late by more than one period: fire once now and drop the skipped periods.
    next = k > 1 ? timer->lastDue + k * period : timer->lastDue + period;
  }
  // Keeps the due time rather than the current time, so a late run does not shift the later ones.
  timer->lastDue = next;
  return Tvm_Timer_Schedule(list, &timer->entry, PeriodicRunStep, timer, now, next, next + window);
}

int Tvm_Timer_Schedule(TimerList* list, TimedEntry* entry, TimedEntry_Callback callback, void* argument,
                       uint32_t start, uint32_t due, uint32_t latest) {
  // An entry still waiting is moved to the tail: appending it a second time
  // would cut the chain behind it and link it to itself.
  Unlink(list, entry);
  // Must follow Unlink: clearing the link of an entry still on the chain would lose those behind
  // it.
  std::memset(static_cast<void*>(entry), 0, sizeof *entry);
  entry->list = list;
  entry->callback = callback;
  entry->argument = argument;
  entry->startTime = start;
  entry->dueTime = due;
  entry->latestTime = latest;
  TimedEntry** link = &list->timed;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  return 0;
}

int Tvm_Timer_ScheduleAfter(TimerList* list, TimedEntry* entry, TimedEntry_Callback callback, void* argument,
                            uint32_t delay, uint32_t window) {
  uint32_t now = Tvm_GetPrecisionTime();
  return Tvm_Timer_Schedule(list, entry, callback, argument, now, now + Tvm_GetPrecisionInterval(delay),
                            now + Tvm_GetPrecisionInterval(delay + window));
}

// An entry leaves the chain before its callback runs, so cancelling it from there gives -1 unless
// it was scheduled again.
int Tvm_Timer_Cancel(TimerList* list, TimedEntry* entry) { return Unlink(list, entry) ? 0 : -1; }

int Tvm_Timer_RunDue(TimerList* list, int run) { return Tvm_Timer_RunDueFrom(list, run, Tvm_GetPrecisionTime()); }

// The clock is read again after each callback, so entries falling due meanwhile still run in this
// pass; start stays fixed to tell older entries from new ones.
int Tvm_Timer_RunDueFrom(TimerList* list, int run, uint32_t start) {
  uint32_t t = start;
  uint32_t count = 0;

  for (Timer* timer = list->triggered; timer != nullptr; timer = timer->next) {
    if (!IsTriggerReady(timer)) continue;
    if (run) {
      if (timer->callback != nullptr) timer->callback(timer);
      t = Tvm_GetPrecisionTime();
    }
    ++count;
  }

  TimedEntry* prev = nullptr;
  TimedEntry* entry = list->timed;
  while (entry != nullptr) {
    TimedEntry* next = entry->next;
    // The signed difference orders times across a counter wrap while they are less than 2^31 ticks
    // apart: t 5 and due 0xFFFFFFFB give 10, so the entry is due.
    if (static_cast<int32_t>(t - entry->dueTime) >= 0) {
      ++count;
      // An entry scheduled during this pass runs only in a later one.
      if (run && static_cast<int32_t>(start - entry->startTime) >= 1) {
        if (prev != nullptr)
          prev->next = next;
        else
          list->timed = next;
        // Off the chain before the call, so the callback may schedule the same entry again, as
        // PeriodicRunStep does.
        entry->next = nullptr;
        if (entry->callback != nullptr) entry->callback(entry);
        t = Tvm_GetPrecisionTime();
        // The callback may have cancelled or scheduled other entries, the one
        // kept as next included: walk again from the head. Entries that ran
        // are gone from the chain and entries scheduled now wait for a later
        // pass, so the walk ends.
        prev = nullptr;
        entry = list->timed;
        continue;
      }
    }
    prev = entry;
    entry = next;
  }
  return count == 0 ? 1 : 0;
}

bool Tvm_Timer_AnyDueAt(const TimerList* list, uint32_t now) {
  for (Timer* timer = list->triggered; timer != nullptr; timer = timer->next)
    if (IsTriggerReady(timer)) return true;
  for (const TimedEntry* entry = list->timed; entry != nullptr; entry = entry->next)
    if (static_cast<int32_t>(now - entry->dueTime) >= 0) return true;
  return false;
}

// The caller presets *span to the longest wait it wants. On false it may already have been lowered
// by entries ahead of the due one.
bool Tvm_Timer_QuietAt(const TimerList* list, uint32_t now, uint32_t* span) {
  for (Timer* timer = list->triggered; timer != nullptr; timer = timer->next)
    if (IsTriggerReady(timer)) return false;
  for (const TimedEntry* entry = list->timed; entry != nullptr; entry = entry->next) {
    const auto left = static_cast<int32_t>(entry->dueTime - now);
    if (left <= 0) return false;
    if (static_cast<uint32_t>(left) < *span) *span = static_cast<uint32_t>(left);
  }
  return true;
}

// Returns 0 at once when no timer has been added, even if timed entries wait. A stop request is
// noticed only at the top of a round, after the current pass.
int Tvm_Timer_RunLoop(TimerList* list, int, int once) {
  // Only waiting without time-out is supported, whatever is passed.
  uint32_t savedStop = list->stop;
  list->stop = 0;
  int result = 0;
  for (;;) {
    if (list->triggered == nullptr || list->stop != 0) break;
    Tvm_TimerList_Wait(list, TVM_NO_TIMEOUT);
    result = Tvm_Timer_RunDue(list, 1);
    if (!(result == 1 || once == 0)) break;
  }
  // Restores the caller's flag, so stopping a loop nested in a callback does not also stop the
  // outer one.
  list->stop = savedStop;
  return result;
}

TimerList* Tvm_GetMainTimerList() { return &mainTimerList; }
