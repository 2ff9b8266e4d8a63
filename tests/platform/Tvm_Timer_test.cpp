/*
 * Drives one shared timer list by hand on a fake clock. A test puts timers or timed entries on the
 * list, makes them due by moving the clock or readying an object, and calls Tvm_Timer_RunDue,
 * which returns 0 when something was due and 1 when nothing was. Callbacks are plain functions or
 * lambdas without captures, so what they touch is static or at namespace scope; many append a name
 * to a shared record whose order is then compared. One test runs the list's own loop inside kernel
 * tasks instead.
 */
#include "Tvm_Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tvm_Kernel.h"
#include "fake/FakePlatform.h"
#include "fake/FakeThreading.h"

namespace {

std::vector<std::string> ran;
TimerList list;

// The argument must point to a terminated string, because a std::string is built from it.
int Record(TimedEntry* entry) {
  ran.push_back(static_cast<const char*>(entry->argument));
  return 0;
}

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    // Starting at 10000 leaves room for times in the past, such as 5500 ticks ago, without
    // wrapping below zero.
    fake::Host().precisionTime = 10000;
    ran.clear();
    Tvm_TimerList_Init(&list);
    Tvm_Kernel_Reset();
  }
  // Moves the fake clock on; every read moves it by one tick more.
  static void Advance(uint64_t ticks) { fake::Host().precisionTime += ticks; }
  // Looks at the fake's field directly, so unlike a read through the platform call it does not
  // move the clock.
  static uint32_t Now() { return static_cast<uint32_t>(fake::Host().precisionTime); }
};

TEST_F(Timers, LatePeriodicTimerFiresOnceAndDropsTheSkippedPeriods) {
  static PeriodicTimer timer;
  static int runs;
  runs = 0;
  Tvm_Timer_InitPeriodic(&list, &timer, [](Timer*) { return ++runs; }, 1000, 50, 0);
  const uint32_t last = Now() - 5500;  // 5.5 periods in the past
  // Set after the init and before the add, because the add works out the first due time from it.
  timer.lastDue = last;
  Tvm_Timer_Add(&list, &timer);
  // Five whole periods of 1000 fit into the 5500 ticks gone by, so the timer is due at the newest
  // period boundary already passed; the tolerance of 50 gives the latest time.
  EXPECT_EQ(timer.entry.dueTime, last + 5000);
  EXPECT_EQ(timer.entry.latestTime, last + 5050);
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 0);
  EXPECT_EQ(runs, 1);
  // The next due time counts from the last due time, not from the moment the callback ran, so
  // lateness does not add up.
  EXPECT_EQ(timer.entry.dueTime, last + 6000);
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 1);
  EXPECT_EQ(runs, 1);
  // The clock stood at last + 5500 or a few reads later, so 500 more ticks reach last + 6000.
  Advance(500);
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(timer.entry.dueTime, last + 7000);
}

TEST_F(Timers, RunLimitEndsThePeriodicTimer) {
  static PeriodicTimer timer;
  static int runs;
  runs = 0;
  Tvm_Timer_InitPeriodic(&list, &timer, [](Timer*) { return ++runs; }, 1000, 0, 3);
  Tvm_Timer_Add(&list, &timer);
  // Ten periods go by, but the limit of 3 takes the timer off the chain, so the later passes find
  // nothing to run.
  for (int i = 0; i < 10; ++i) {
    Advance(1000);
    Tvm_Timer_RunDue(&list, 1);
  }
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(timer.runCount, 3u);
  EXPECT_EQ(list.timed, nullptr);
}

TEST_F(Timers, TriggeredTimersRunWhileTheirObjectIsReady) {
  alignas(4) static uint8_t queueMemory[64], fifoMemory[32];
  static EventFlag flag;
  static EventQueue* queue;
  static Fifo* fifo;
  static Timer onFlag, onQueue, onFifo;
  queue = Tvm_EventQueue_Init(queueMemory, sizeof queueMemory);
  fifo = Tvm_Fifo_Init(fifoMemory, sizeof fifoMemory);
  Tvm_Event_Init(&flag);
  Tvm_Timer_InitEventTriggered(&list, &onFlag, [](Timer*) {
    ran.push_back("flag");
    return 0;  // leaves the flag set
  }, &flag);
  Tvm_Timer_InitQueueTriggered(&list, &onQueue, [](Timer*) {
    ran.push_back("queue");
    // Taking out the only event ends the queue's readiness, so this timer stays quiet in the next
    // pass; the fifo callback does the same with its one byte.
    return Tvm_EventQueue_Get(queue, nullptr, nullptr, nullptr);
  }, queue);
  Tvm_Timer_InitFifoTriggered(&list, &onFifo, [](Timer*) {
    ran.push_back("fifo");
    uint8_t b;
    return Tvm_Fifo_Read(fifo, &b, 1);
  }, fifo);
  Tvm_Timer_Add(&list, &onFlag);
  Tvm_Timer_Add(&list, &onQueue);
  Tvm_Timer_Add(&list, &onFifo);
  Tvm_Timer_Add(&list, &onFlag);  // already on the chain: adding again changes nothing

  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 1);
  EXPECT_TRUE(ran.empty());

  Tvm_Event_Set(&flag);
  Tvm_EventQueue_Put(queue, 1, 2, 3);
  const uint8_t b = 9;
  Tvm_Fifo_Write(fifo, &b, 1);
  // Counting only: nothing runs.
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 0), 0);
  EXPECT_TRUE(ran.empty());
  // The timer added last comes first.
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"fifo", "queue", "flag"}));
  ran.clear();
  // The flag stays set, so its timer runs on every pass.
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"flag"}));
  Tvm_Event_Clear(&flag);
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 1);
}

TEST_F(Timers, TimedEntriesRunInScheduleOrderAndNotInThePassThatScheduledThem) {
  static TimedEntry a, b, c, self;
  Tvm_Timer_ScheduleAfter(&list, &a, Record, const_cast<char*>("a"), 300, 0);
  Tvm_Timer_ScheduleAfter(&list, &b, Record, const_cast<char*>("b"), 100, 0);
  Tvm_Timer_ScheduleAfter(&list, &c, Record, const_cast<char*>("c"), 5000, 0);
  Tvm_Timer_ScheduleAfter(&list, &self, [](TimedEntry* e) {
    ran.push_back("self");
    // Rescheduled with no delay: due at once, but only in a later pass.
    return Tvm_Timer_ScheduleAfter(&list, e, e->callback, nullptr, 0, 0);
  }, nullptr, 0, 0);
  // After 400 ticks a (300), b (100) and self (0) are due, while c (5000) is not. The chain keeps
  // the order of scheduling, so a runs before b although b was due earlier.
  Advance(400);
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "self"}));
  EXPECT_EQ(Tvm_Timer_RunDue(&list, 1), 0);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "self", "self"}));
  EXPECT_EQ(list.timed, &c);
  // Each rescheduling puts self at the end of the chain, behind c, which has not left it.
  EXPECT_EQ(c.next, &self);
}

// The kernel's readiness check on the clock reading it already has: the same
// answer as counting with RunDue, without reading the clock, across the wrap
// of the 32-bit tick count too.
TEST_F(Timers, AnyDueAtAnswersOnTheGivenTimeWithoutReadingTheClock) {
  EXPECT_FALSE(Tvm_Timer_AnyDueAt(&list, Now()));
  static TimedEntry late, wrapped;
  Tvm_Timer_Schedule(&list, &late, Record, const_cast<char*>("late"), 0, 500, 500);
  struct Case {
    uint32_t now;
    bool due;
  };
  // On the wrapping clock 0xFFFFFF00 lies 256 ticks before 0, so it counts as earlier than 500 and
  // not as long overdue.
  for (const Case& c : {Case{499, false}, Case{500, true}, Case{501, true}, Case{0xFFFFFF00u, false}}) {
    const uint64_t before = fake::Host().precisionTime;
    EXPECT_EQ(Tvm_Timer_AnyDueAt(&list, c.now), c.due) << c.now;
    EXPECT_EQ(fake::Host().precisionTime, before) << "the clock was read";
  }
  Tvm_Timer_Cancel(&list, &late);
  // Due 32 ticks after its start, across the wrap. At 0xFFFFFFF8 there are still 24 ticks to go,
  // although that number is larger than the due time 0x10.
  Tvm_Timer_Schedule(&list, &wrapped, Record, const_cast<char*>("wrapped"), 0xFFFFFFF0u, 0x10u, 0x10u);
  EXPECT_FALSE(Tvm_Timer_AnyDueAt(&list, 0xFFFFFFF8u));
  EXPECT_TRUE(Tvm_Timer_AnyDueAt(&list, 0x10u));
  // A triggered timer whose object is ready makes the list due at any time.
  Tvm_Timer_Cancel(&list, &wrapped);
  alignas(4) static uint8_t fifoMemory[64];
  Fifo* fifo = Tvm_Fifo_Init(fifoMemory, sizeof fifoMemory);
  static Timer onFifo;
  ASSERT_EQ(Tvm_Timer_InitFifoTriggered(&list, &onFifo, [](Timer*) { return 0; }, fifo), 0);
  Tvm_Timer_Add(&list, &onFifo);
  EXPECT_FALSE(Tvm_Timer_AnyDueAt(&list, 0));
  const uint8_t byte = 1;
  Tvm_Fifo_Write(fifo, &byte, 1);
  EXPECT_TRUE(Tvm_Timer_AnyDueAt(&list, 0));
}

TEST_F(Timers, CancelUnlinksWhereverTheEntryStands) {
  static TimedEntry a, b, c, other;
  // Scheduling in turn builds the chain a, b, c, so the cancels below meet the head first and then
  // the tail.
  for (TimedEntry* e : {&a, &b, &c})
    Tvm_Timer_ScheduleAfter(&list, e, Record, const_cast<char*>("x"), 100, 0);
  EXPECT_EQ(Tvm_Timer_Cancel(&list, &a), 0);
  EXPECT_EQ(list.timed, &b);
  EXPECT_EQ(a.next, nullptr);
  EXPECT_EQ(Tvm_Timer_Cancel(&list, &c), 0);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(Tvm_Timer_Cancel(&list, &c), -1);
  // Its next pointer leads into the chain, but no chain entry leads to it. Membership therefore
  // has to be found by walking from the head, not judged from the entry's own pointer.
  other.next = &b;  // an entry of no chain keeps what it holds
  EXPECT_EQ(Tvm_Timer_Cancel(&list, &other), -1);
  EXPECT_EQ(other.next, &b);
  EXPECT_EQ(list.timed, &b);
}

TEST_F(Timers, CallbackCancellingTheNextEntryKeepsTheRestOfTheChain) {
  static TimedEntry a, b, c;
  Tvm_Timer_ScheduleAfter(&list, &a, [](TimedEntry* e) {
    ran.push_back("a");
    // b is due as well and is the next stop of the pass now running. Cancelling unlinks it, so a
    // pass that held on to b from before the callback could run it or lose c behind it.
    Tvm_Timer_Cancel(e->list, &b);
    return 0;
  }, nullptr, 0, 0);
  Tvm_Timer_ScheduleAfter(&list, &b, Record, const_cast<char*>("b"), 0, 0);
  Tvm_Timer_ScheduleAfter(&list, &c, Record, const_cast<char*>("c"), 0, 0);
  Advance(10);
  Tvm_Timer_RunDue(&list, 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(list.timed, nullptr);
}

TEST_F(Timers, SchedulingAWaitingEntryAgainMovesIt) {
  static TimedEntry a, b, c;
  Tvm_Timer_ScheduleAfter(&list, &a, Record, const_cast<char*>("a"), 0, 0);
  Tvm_Timer_ScheduleAfter(&list, &b, Record, const_cast<char*>("b"), 0, 0);
  Tvm_Timer_ScheduleAfter(&list, &c, Record, const_cast<char*>("c"), 0, 0);
  // a is still waiting at the head. It must be unlinked before it is appended again; linked in
  // twice, it would corrupt the chain.
  Tvm_Timer_ScheduleAfter(&list, &a, Record, const_cast<char*>("a"), 0, 0);
  Advance(10);
  Tvm_Timer_RunDue(&list, 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(list.timed, nullptr);
}

TEST_F(Timers, RunLoopWithoutTriggeredTimersReturnsAtOnce) {
  static TimedEntry e;
  Tvm_Timer_ScheduleAfter(&list, &e, Record, const_cast<char*>("e"), 0, 0);
  list.stop = 1;
  // A due timed entry alone does not keep the loop going: the call returns before e runs.
  EXPECT_EQ(Tvm_Timer_RunLoop(&list, -1, 0), 0);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(list.stop, 1u);  // restored
}

TEST_F(Timers, RunLoopWaitsOnTheListAndRunsOnceWhenAsked) {
  static Task worker, setter;
  alignas(4) static uint8_t stacks[2][256];
  static EventFlag flag;
  static Timer timer;
  Tvm_Event_Init(&flag);
  Tvm_Timer_InitEventTriggered(&list, &timer, [](Timer*) {
    ran.push_back("ran");
    Tvm_Event_Clear(&flag);
    return 0;
  }, &flag);
  Tvm_Timer_Add(&list, &timer);
  auto run = [] {
    // With priority 10 against 0 the worker goes first, finds the flag clear and waits on the
    // list, which lets the setter run.
    Tvm_Task_Create(&worker, [] {
      int r = Tvm_Timer_RunLoop(&list, 1234, 1);
      ran.push_back("returned " + std::to_string(r));
      fake::Finish();
    }, 10, stacks[0], sizeof stacks[0]);
    Tvm_Task_Create(&setter, [] {
      ran.push_back("setter");
      Tvm_Event_Set(&flag);
      // Setting the flag does not switch tasks by itself; this sleep does, and the worker takes
      // over. The endless loop matters because a task entry that returns is started again.
      for (;;) Tvm_Task_Sleep(1000);
    }, 0, stacks[1], sizeof stacks[1]);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(ran, (std::vector<std::string>{"setter", "ran", "returned 0"}));
}

TEST_F(Timers, UnknownKindIsFatal) {
  static Timer odd;
  Tvm_Timer_InitEventTriggered(&list, &odd, nullptr, nullptr);
  // Overwritten after the init, which stores a valid kind.
  odd.kind = 7;
  Tvm_Timer_Add(&list, &odd);
  // Even a pass that only counts has to look at the kind, so it ends the process too.
  EXPECT_DEATH(Tvm_Timer_RunDue(&list, 0), "FATAL ERROR");
}

}  // namespace
