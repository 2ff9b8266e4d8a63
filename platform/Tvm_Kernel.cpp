#include "Tvm_Kernel.h"

#include <cstring>

#include "Tvm_Host.h"
#include "Tvm_Platform.h"

namespace {
Task* currentTask = nullptr;
uint32_t kernelRunning = 0;
TimerList mainTimerList;
}  // namespace

void Tvm_Kernel_Reset() { currentTask = nullptr; }

Task* Tvm_Task_Create(Task* task, void (*entry)(), uint8_t priority, void* stack, uint32_t stackSize) {
  std::memset(static_cast<void*>(task), 0, sizeof *task);
  std::memset(stack, 0xA5, stackSize);
  uintptr_t start = reinterpret_cast<uintptr_t>(stack);
  uintptr_t base = (start + 3) & ~uintptr_t{3};
  uintptr_t end = (start + stackSize) & ~uintptr_t{3};
  task->entry = entry;
  task->stackBase = reinterpret_cast<uint8_t*>(base);
  task->stackSize = static_cast<uint32_t>(end - base);
  task->priority = priority;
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
  if (currentTask != nullptr) {
    currentTask->state = 1;
    Host_StartThread(currentTask);
  }
}

void Tvm_Task_Sleep(uint32_t us) {
  uint32_t end = Tvm_GetPrecisionTime() + Tvm_GetPrecisionInterval(us);
  while (static_cast<int32_t>(end - Tvm_GetPrecisionTime()) >= 0) {
  }
}

uint32_t Tvm_IsThreaded() { return kernelRunning; }
Task* Tvm_Task_GetCurrent() { return currentTask; }
TimerList* Tvm_Task_GetTimerList() { return currentTask ? &currentTask->timerList : nullptr; }

int Tvm_TimerList_Init(TimerList* list) {
  list->triggered = nullptr;
  list->timed = nullptr;
  list->stop = 0;
  return 0;
}

int Tvm_Timer_RunDue(TimerList*, int) { return 1; }
int Tvm_Timer_RunLoop(TimerList*, int, int) { return 0; }
TimerList* Tvm_GetMainTimerList() { return &mainTimerList; }

void Tvm_Task_RunEntry(Task* task) {
  if (task != nullptr && task->entry != nullptr) task->entry();
}
