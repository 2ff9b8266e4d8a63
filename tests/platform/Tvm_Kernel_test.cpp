#include "Tvm_Kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake/FakePlatform.h"
#include "fake/FakeThreading.h"

namespace {

// Tasks, stacks and what the task bodies saw. Task bodies are plain functions,
// so they share this state with the test.
Task timerTask, workerTask, sdTask;
alignas(4) uint8_t stacks[3][256];
std::vector<std::string> seen;
EventFlag flag;

class Kernel : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    seen.clear();
    Tvm_Event_Init(&flag);
    Tvm_Kernel_Reset();
  }
};

TEST_F(Kernel, SystemRingStartsTimerThenWorkerThenSdCard) {
  auto run = [] {
    Tvm_Task_Create(&timerTask, [] {
      seen.push_back("timer");
      Tvm_Task_Sleep(20000);
      seen.push_back("timer again");
      fake::Finish();
    }, 0, stacks[0], sizeof stacks[0]);
    Tvm_Task_Create(&workerTask, [] {
      seen.push_back("worker");
      Tvm_Event_Wait(&flag, TVM_NO_TIMEOUT);
    }, 10, stacks[1], sizeof stacks[1]);
    Tvm_Task_Create(&sdTask, [] {
      seen.push_back("sd");
      Tvm_Event_Wait(&flag, TVM_NO_TIMEOUT);
    }, 10, stacks[2], sizeof stacks[2]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  // The ring: timer task, SD-card task, worker task.
  EXPECT_EQ(timerTask.next, &sdTask);
  EXPECT_EQ(sdTask.next, &workerTask);
  EXPECT_EQ(workerTask.next, &timerTask);
  // The worker is met last in the walk from the sleeping timer task and wins the
  // tie; when it waits, the walk starts at the worker and the SD-card task is last.
  EXPECT_EQ(seen, (std::vector<std::string>{"timer", "worker", "sd", "timer again"}));
  EXPECT_EQ(fake::Threading().started, (std::vector<Task*>{&timerTask, &workerTask, &sdTask}));
  // Nothing ready until the sleep ends: the host idles for its remaining time.
  ASSERT_FALSE(fake::Threading().idles.empty());
  EXPECT_GT(fake::Threading().idles.front(), 0);
  EXPECT_LE(fake::Threading().idles.front(), 20000);
  EXPECT_EQ(timerTask.switchCount, 2u);
  EXPECT_EQ(sdTask.state, TVM_TASK_WAITING);
}

TEST_F(Kernel, SleepZeroYieldsToAnEqualTaskAndComesBackAtOnceWhenAlone) {
  auto run = [] {
    Tvm_Task_Create(&timerTask, [] {
      seen.push_back("a");
      Tvm_Task_Sleep(0);  // b is ready with the same priority: b runs
      seen.push_back("a after b");
      Tvm_Task_Sleep(0);  // b waits: a comes back at once, without idling
      seen.push_back("a alone");
      fake::Finish();
    }, 10, stacks[0], sizeof stacks[0]);
    Tvm_Task_Create(&workerTask, [] {
      seen.push_back("b");
      Tvm_Event_Wait(&flag, TVM_NO_TIMEOUT);
    }, 10, stacks[1], sizeof stacks[1]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a after b", "a alone"}));
  EXPECT_TRUE(fake::Threading().idles.empty());
  // The last hand-over was to the running task itself.
  EXPECT_EQ(fake::Threading().resumed.back(), &timerTask);
}

TEST_F(Kernel, EveryTaskWaitingWithoutTimeOutIdlesWithoutLimit) {
  auto run = [] {
    fake::Threading().onIdle = [](int64_t ticks) {
      seen.push_back("idle " + std::to_string(ticks));
      Tvm_Event_Set(&flag);  // an interrupt makes the flag ready
    };
    Tvm_Task_Create(&timerTask, [] {
      Tvm_Event_Wait(&flag, TVM_NO_TIMEOUT);
      seen.push_back("woken");
      fake::Finish();
    }, 0, stacks[0], sizeof stacks[0]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(seen, (std::vector<std::string>{"idle -1", "woken"}));
}

// One clock reading per wake: the sleep's time-out, the idle's span and the
// woken task's switch-in time all come from the readings the kernel made,
// and the host's clock is read once when the sleep starts and once per idle.
TEST_F(Kernel, TheClockIsReadOncePerWake) {
  auto run = [] {
    fake::Host().precisionTime = 5000;
    fake::Host().autoAdvance = 1;
    fake::Threading().onIdle = [](int64_t ticks) {
      seen.push_back("idle " + std::to_string(ticks) + " at " + std::to_string(fake::Host().precisionTime));
      fake::Host().precisionTime += static_cast<uint64_t>(ticks);  // the host's clock runs to the time-out
    };
    Tvm_Task_Create(&timerTask, [] {
      Tvm_Task_Sleep(300);
      seen.push_back("woke at " + std::to_string(Tvm_Kernel_GetSwitchInTime()) + ", clock " +
                     std::to_string(fake::Host().precisionTime));
      fake::Finish();
    }, 0, stacks[0], sizeof stacks[0]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  ASSERT_EQ(seen.size(), 2u);
  // The start read 5000 (switch-in), the sleep 5001: due at 5301, so the idle
  // waits 300 from 5002 on; the wake reads 5302 once and the task starts there.
  EXPECT_EQ(seen[0], "idle 300 at 5002");
  EXPECT_EQ(seen[1], "woke at 5302, clock 5303");
}

TEST_F(Kernel, PassedTimeOutKeepsItsArmedStateUntilChosen) {
  auto run = [] {
    Tvm_Task_Create(&timerTask, [] {
      Tvm_Task_Sleep(100);
      seen.push_back("low");
      fake::Finish();
    }, 0, stacks[0], sizeof stacks[0]);
    Tvm_Task_Create(&workerTask, [] {
      fake::Host().precisionTime += 1000;  // well past the low task's wake-up time
      Tvm_Task_Sleep(0);                   // the low task is ready too, but has the lower priority
      seen.push_back("high, low state " + std::to_string(timerTask.state));
      Tvm_Event_Wait(&flag, TVM_NO_TIMEOUT);
    }, 10, stacks[1], sizeof stacks[1]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(seen, (std::vector<std::string>{"high, low state 144", "low"}));
}

TEST_F(Kernel, WaitsEndWhenTheirObjectBecomesReady) {
  alignas(4) static uint8_t fifoMemory[32], queueMemory[64], msgMemory[64];
  static Fifo* fifo;
  static EventQueue* events;
  static MsgQueue* messages;
  static TimerList list;
  static Timer timer;
  fifo = Tvm_Fifo_Init(fifoMemory, sizeof fifoMemory);
  events = Tvm_EventQueue_Init(queueMemory, sizeof queueMemory);
  messages = Tvm_MsgQueue_Init(msgMemory, sizeof msgMemory);
  Tvm_TimerList_Init(&list);
  static EventFlag trigger;
  Tvm_Event_Init(&trigger);
  Tvm_Timer_InitEventTriggered(&list, &timer, [](Timer*) { return 0; }, &trigger);
  Tvm_Timer_Add(&list, &timer);

  auto run = [] {
    // The waiter has the higher priority: it runs as soon as its object is ready.
    Tvm_Task_Create(&workerTask, [] {
      Tvm_Event_Wait(&flag, TVM_NO_TIMEOUT);
      seen.push_back("event");
      Tvm_Fifo_Wait(fifo, TVM_NO_TIMEOUT);
      seen.push_back("fifo");
      Tvm_MsgQueue_Wait(messages, TVM_NO_TIMEOUT);
      seen.push_back("message");
      Tvm_EventQueue_Wait(events, TVM_NO_TIMEOUT);
      seen.push_back("event queue");
      Tvm_TimerList_Wait(&list, TVM_NO_TIMEOUT);
      seen.push_back("timer list");
      // An object of an unknown type never becomes ready: only the time-out ends the wait.
      Tvm_Task_WaitOne(9, &flag, 500);
      seen.push_back("time-out");
      fake::Finish();
    }, 10, stacks[1], sizeof stacks[1]);
    Tvm_Task_Create(&timerTask, [] {
      Tvm_Event_Set(&flag);
      seen.push_back("set");
      Tvm_Task_Sleep(0);
      const uint8_t byte = 7;
      Tvm_Fifo_Write(fifo, &byte, 1);
      seen.push_back("set");
      Tvm_Task_Sleep(0);
      std::memcpy(Tvm_MsgQueue_GetWritePointer(messages), "abc", 3);
      Tvm_MsgQueue_Commit(messages, 3);
      seen.push_back("set");
      Tvm_Task_Sleep(0);
      Tvm_EventQueue_Put(events, 0x1000, 0, 0);
      seen.push_back("set");
      Tvm_Task_Sleep(0);
      Tvm_Event_Set(&trigger);
      seen.push_back("set");
      Tvm_Task_Sleep(0);
      seen.push_back("low runs");
      for (;;) Tvm_Task_Sleep(100);
    }, 0, stacks[0], sizeof stacks[0]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(seen, (std::vector<std::string>{"set", "event", "set", "fifo", "set", "message", "set", "event queue",
                                            "set", "timer list", "low runs", "time-out"}));
}

TEST_F(Kernel, TimeOutBeyondHalfTheClockWaitsInsteadOfExpiringAtOnce) {
  auto run = [] {
    fake::Threading().onIdle = [](int64_t ticks) {
      seen.push_back(ticks > 0x70000000 ? "long idle" : "idle " + std::to_string(ticks));
      Tvm_Event_Set(&flag);
    };
    Tvm_Task_Create(&timerTask, [] {
      Tvm_Event_Wait(&flag, 0xF0000000u);
      seen.push_back(Tvm_Event_IsSet(&flag) ? "woken by the flag" : "expired");
      fake::Finish();
    }, 0, stacks[0], sizeof stacks[0]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(seen, (std::vector<std::string>{"long idle", "woken by the flag"}));
}

TEST_F(Kernel, EntryThatReturnsStartsAgainOnANewThread) {
  static int runs;
  runs = 0;
  auto run = [] {
    Tvm_Task_Create(&timerTask, [] {
      if (++runs < 3) return;
      fake::Finish();
    }, 5, stacks[0], sizeof stacks[0]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(fake::Threading().started, (std::vector<Task*>{&timerTask, &timerTask, &timerTask}));
}

TEST_F(Kernel, CreationPaintsTheStackAndAlignsIt) {
  alignas(4) uint8_t stack[64];
  Task task;
  Tvm_Task_Create(&task, [] {}, 3, stack + 1, 50);
  EXPECT_EQ(task.stackBase, stack + 4);
  EXPECT_EQ(task.stackSize, 48u - 4u);  // (stack + 51) rounded down to 4 is stack + 48
  EXPECT_EQ(Tvm_Task_GetStackUnused(&task), task.stackSize);
  stack[10] = 0;
  EXPECT_EQ(Tvm_Task_GetStackUnused(&task), 6u);
  EXPECT_EQ(task.state, TVM_TASK_NOT_STARTED);
  EXPECT_EQ(task.next, &task);
  EXPECT_EQ(Tvm_Task_GetCurrent(), &task);
  EXPECT_EQ(Tvm_Task_GetTimerList(), &task.timerList);
}

TEST_F(Kernel, SleepWithoutKernelSpinsOnThePrecisionTimer) {
  const uint64_t start = 0xFFFFFF00u;  // across the wrap of the 32-bit clock
  fake::Host().precisionTime = start;
  Tvm_Task_Sleep(1000);
  EXPECT_GE(fake::Host().precisionTime, start + 1000);
  EXPECT_LT(fake::Host().precisionTime, start + 1010);
  EXPECT_TRUE(fake::Threading().idles.empty());
}

TEST_F(Kernel, CountersChangeInsideTheCriticalSection) {
  uint32_t counter = 0;
  EXPECT_EQ(Tvm_Counter_Increment(&counter), 1u);
  EXPECT_EQ(Tvm_Counter_Decrement(&counter), 0u);
  EXPECT_EQ(fake::Host().interruptSwitches, (std::vector<bool>{false, true, false, true}));
}

}  // namespace

// A loop whose passes do nothing but sleep may be passed over by the host:
// the other task then wakes at the same time, and the looping task's switch
// count and run time read the same, as when every pass ran. Each row wakes
// the other task in another way; the passes run are counted to show that
// most were passed over.
TEST_F(Kernel, PassedOverPassesLandWhereRunPassesWould) {
  struct Landing {
    uint32_t wake, switches, runTime, passes;
  };
  static Landing landing;
  static uint32_t passes;
  static TimerList list;
  static TimedEntry entry;
  enum Wake { kTimeOut, kTimerEntry };
  static Wake wake;
  auto runOnce = [](bool skipping) {
    fake::Reset();
    Tvm_Kernel_Reset();
    passes = 0;
    Tvm_TimerList_Init(&list);
    static bool skip;
    skip = skipping;
    EXPECT_TRUE(fake::RunKernel([] {
      if (skip) {
        // Plays the host in virtual time: the clock moves on by whole passes.
        fake::Threading().onSkip = [](uint32_t from, uint32_t period, uint32_t most) -> int64_t {
          if (fake::Host().precisionTime != static_cast<uint64_t>(from) + 1) return 0;  // read since
          fake::Host().precisionTime += static_cast<uint64_t>(most) * period;
          return most;
        };
      }
      Tvm_Task_Create(&workerTask, [] {
        if (wake == kTimeOut) {
          Tvm_Task_Sleep(50500);
        } else {
          Tvm_Timer_Schedule(&list, &entry, [](TimedEntry*) { return 0; }, nullptr, 0, 50500, 50500);
          Tvm_TimerList_Wait(&list, TVM_NO_TIMEOUT);
        }
        landing = {Tvm_Kernel_GetSwitchInTime(), timerTask.switchCount, timerTask.runTime, passes};
        fake::Finish();
      }, 10, stacks[1], sizeof stacks[1]);
      Tvm_Task_Create(&timerTask, [] {
        for (;;) {
          ++passes;
          Tvm_Kernel_SkipEmptyPasses(1000);
          Tvm_Task_Sleep(1000);
        }
      }, 0, stacks[0], sizeof stacks[0]);
    }));
    return landing;
  };
  for (Wake w : {kTimeOut, kTimerEntry}) {
    wake = w;
    const Landing every = runOnce(false);
    const Landing skipped = runOnce(true);
    SCOPED_TRACE(w == kTimeOut ? "time-out" : "timer entry");
    EXPECT_GT(every.wake, 50500u);
    EXPECT_EQ(skipped.wake, every.wake);
    EXPECT_EQ(skipped.switches, every.switches);
    EXPECT_EQ(skipped.runTime, every.runTime);
    EXPECT_GE(every.passes, 50u);
    EXPECT_LE(skipped.passes, 3u);
  }
}
