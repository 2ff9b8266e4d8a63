#pragma once
// Software timers: lists of callbacks that a task serves. Triggered timers run
// whenever their trigger object is ready, periodic timers and one-shot timed
// entries run when their due time has come.
#include <cstdint>

#include "Tvm_KernelObjects.h"

struct TimerList;
struct Timer;
struct TimedEntry;

using Timer_Callback = int (*)(Timer* timer);
using TimedEntry_Callback = int (*)(TimedEntry* entry);

// Kinds of timer on the triggered chain.
enum : uint8_t {
  TVM_TIMER_PERIODIC = 1,     // runs through its own timed entry, never through the chain
  TVM_TIMER_EVENT = 2,        // ready while its event flag is set
  TVM_TIMER_EVENT_QUEUE = 3,  // ready while its event queue holds a record
  TVM_TIMER_FIFO = 4,         // ready while its FIFO holds a byte
};

// A one-shot entry on the timed chain. Times are precision-timer ticks; the
// latest time is kept with the entry and not used by the run pass.
struct TimedEntry {
  TimerList* list;
  TimedEntry* next;
  TimedEntry_Callback callback;
  void* argument;
  uint32_t startTime;
  uint32_t dueTime;
  uint32_t latestTime;
};

struct TimerList {
  Timer* triggered;
  TimedEntry* timed;
  uint32_t stop;
};

struct Timer {
  TimerList* list;
  Timer* next;
  Timer_Callback callback;
  uint8_t kind;
  void* trigger;
};

// A periodic timer: a Timer followed by its period, window (microseconds), run
// limit (0 = unlimited), last due time (ticks), run count and its timed entry.
struct PeriodicTimer : Timer {
  uint32_t period;
  uint32_t window;
  uint32_t runLimit;
  uint32_t lastDue;
  uint32_t runCount;
  TimedEntry entry;
};

int Tvm_TimerList_Init(TimerList* list);
int Tvm_TimerList_Stop(TimerList* list);

int Tvm_Timer_InitPeriodic(TimerList* list, PeriodicTimer* timer, Timer_Callback callback, uint32_t period,
                           uint32_t window, uint32_t runLimit);
int Tvm_Timer_InitEventTriggered(TimerList* list, Timer* timer, Timer_Callback callback, EventFlag* flag);
int Tvm_Timer_InitQueueTriggered(TimerList* list, Timer* timer, Timer_Callback callback, EventQueue* queue);
int Tvm_Timer_InitFifoTriggered(TimerList* list, Timer* timer, Timer_Callback callback, Fifo* fifo);
int Tvm_Timer_Add(TimerList* list, Timer* timer);
int Tvm_Timer_Rearm(TimerList* list, PeriodicTimer* timer);

int Tvm_Timer_Schedule(TimerList* list, TimedEntry* entry, TimedEntry_Callback callback, void* argument,
                       uint32_t start, uint32_t due, uint32_t latest);
int Tvm_Timer_ScheduleAfter(TimerList* list, TimedEntry* entry, TimedEntry_Callback callback, void* argument,
                            uint32_t delay, uint32_t window);
int Tvm_Timer_Cancel(TimerList* list, TimedEntry* entry);

// Runs (run != 0) or only counts what is ready or due; 1 when nothing was, else 0.
int Tvm_Timer_RunDue(TimerList* list, int run);
// The same with the pass's start time given (a clock reading the caller has
// just made): entries due by then run, entries scheduled later wait.
int Tvm_Timer_RunDueFrom(TimerList* list, int run, uint32_t start);
// Whether anything on the list is ready or due at the time given (the check
// RunDue makes with run 0, on a clock reading the caller already has).
bool Tvm_Timer_AnyDueAt(const TimerList* list, uint32_t now);
// Whether nothing on the list is ready or due at the time given; when so,
// *span is lowered to the ticks from then until the first entry falls due.
bool Tvm_Timer_QuietAt(const TimerList* list, uint32_t now, uint32_t* span);
// Waits on the list and runs it, until something ran (once != 0) or for ever.
int Tvm_Timer_RunLoop(TimerList* list, int timeout, int once);

// The main timer list, run by the timer task before every main cycle.
TimerList* Tvm_GetMainTimerList();
