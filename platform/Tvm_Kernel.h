#pragma once
// Cooperative task kernel. Each task runs on a host thread of its own, but
// exactly one task runs at a time: the running task hands the processor over
// only when it waits on kernel objects or sleeps. Waiting is by polling: the
// scheduler looks at every waiting task's objects each time it runs.
#include <cstdint>

#include "Tvm_KernelObjects.h"
#include "Tvm_Timer.h"

// Task states; bit 7 is set while a time-out is armed.
enum : uint8_t {
  TVM_TASK_NOT_STARTED = 0,
  TVM_TASK_READY = 1,
  TVM_TASK_WAITING = 16,
  TVM_TASK_TIMEOUT_ARMED = 0x80,
};

// Types of wait object.
enum : uint8_t {
  TVM_WAIT_EVENT = 1,        // EventFlag, ready while set
  TVM_WAIT_FIFO = 2,         // Fifo, ready while it holds a byte
  TVM_WAIT_MSG_QUEUE = 3,    // MsgQueue, ready while its oldest message has a length
  TVM_WAIT_EVENT_QUEUE = 4,  // EventQueue, ready while it holds a record
  TVM_WAIT_TIMER_LIST = 5,   // TimerList, ready when a timer is ready or an entry due
};

// A time-out of all ones waits without limit.
inline constexpr uint32_t TVM_NO_TIMEOUT = 0xFFFFFFFFu;

struct Task {
  Task* next;  // next task in the circular ring
  void (*entry)();
  uint32_t stackSize;
  uint8_t priority;  // higher number is preferred
  uint8_t state;
  uint8_t* stackBase;
  uint32_t switchArgument;
  uint32_t waitCount;  // 0 for a sleep
  const uint8_t* waitTypes;
  void* const* waitObjects;
  uint32_t wakeUpTime;  // precision-timer ticks
  uint32_t switchCount;
  uint32_t runTime;  // precision-timer ticks
  TimerList timerList;
  void* hostThread;  // the host's thread object (a global reference on the JNI host)
};

// Platform start, before the first creation: no current task, the kernel not
// started.
void Tvm_Kernel_Reset();
Task* Tvm_Task_Create(Task* task, void (*entry)(), uint8_t priority, void* stack, uint32_t stackSize);
// Marks the kernel running and switches in the current task. On the host the
// calling thread is parked for ever.
void Tvm_Kernel_Start();
// The clock reading at which the kernel switched the running task in: the
// time the task woke, for work that follows its wake at once.
uint32_t Tvm_Kernel_GetSwitchInTime();

void Tvm_Task_Sleep(uint32_t us);
// Called by a task whose coming loop passes would each do nothing but sleep
// the span given (and so read the clock twice: at the sleep and at the
// wake). Where the host offers it (virtual time), the passes up to the next
// thing that could end that (an interrupt, the host's time limit, another
// task's time-out or timer, a timer of the main list) are not run: the clock,
// the task's counters and its switch-in time land where those passes would
// have left them, and the caller goes on with its sleep. Elsewhere nothing happens.
void Tvm_Kernel_SkipEmptyPasses(uint32_t sleepUs);
void Tvm_Task_WaitAny(uint32_t count, const uint8_t* types, void* const* objects, uint32_t timeout);
void Tvm_Task_WaitOne(uint8_t type, void* object, uint32_t timeout);
void Tvm_Event_Wait(EventFlag* flag, uint32_t timeout);
void Tvm_Fifo_Wait(Fifo* fifo, uint32_t timeout);
void Tvm_MsgQueue_Wait(MsgQueue* queue, uint32_t timeout);
void Tvm_EventQueue_Wait(EventQueue* queue, uint32_t timeout);
void Tvm_TimerList_Wait(TimerList* list, uint32_t timeout);

uint32_t Tvm_IsThreaded();
Task* Tvm_Task_GetCurrent();
TimerList* Tvm_Task_GetTimerList();
uint32_t Tvm_Task_GetStackUnused(const Task* task);
uint32_t Tvm_Task_GetCurrentStackUnused();
void Tvm_Task_MarkReady(Task* task);

// Counter changes inside the critical section; each returns the new value.
uint32_t Tvm_Counter_Increment(uint32_t* counter);
uint32_t Tvm_Counter_Decrement(uint32_t* counter);

// Runs a task's entry on its new host thread; called by the host binding.
void Tvm_Task_RunEntry(Task* task);
