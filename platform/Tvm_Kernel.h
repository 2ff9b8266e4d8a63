#pragma once
// Cooperative task kernel: tasks, kernel objects and software timers.
#include <cstdint>

struct TimerList;
struct Timer;
struct TimedEntry;

using Timer_Callback = int (*)(Timer* timer);
using TimedEntry_Callback = int (*)(TimedEntry* entry);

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

struct Task {
  Task* next;
  void (*entry)();
  uint32_t stackSize;
  uint8_t priority;
  uint8_t state;
  uint8_t* stackBase;
  uint32_t switchArgument;
  uint32_t waitCount;
  const uint8_t* waitTypes;
  void* const* waitObjects;
  uint32_t wakeUpTime;
  uint32_t switchCount;
  uint32_t runTime;
  TimerList timerList;
  void* hostThread;  // the host's thread object (a global reference on the JNI host)
};

#include "Tvm_KernelObjects.h"

void Tvm_Kernel_Reset();
Task* Tvm_Task_Create(Task* task, void (*entry)(), uint8_t priority, void* stack, uint32_t stackSize);
void Tvm_Kernel_Start();
void Tvm_Task_Sleep(uint32_t us);
uint32_t Tvm_IsThreaded();
Task* Tvm_Task_GetCurrent();
TimerList* Tvm_Task_GetTimerList();

int Tvm_TimerList_Init(TimerList* list);
int Tvm_Timer_RunDue(TimerList* list, int run);
int Tvm_Timer_RunLoop(TimerList* list, int timeout, int once);
TimerList* Tvm_GetMainTimerList();


// Runs a task's entry on its new host thread; called by the host binding.
void Tvm_Task_RunEntry(Task* task);
