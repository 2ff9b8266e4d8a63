/*
 * These tests run the application's start, its main cycle, its interrupt bodies and its settings
 * steps against a fake host, clock and storage. What the code did is read back from the calls the
 * fakes recorded and from the application flags, which interrupts and main cycle share. Flags,
 * setting blocks and critical count are global, so the fixture clears the flags before each test
 * and puts the blocks and the count back afterwards. Tests that depend on the clock or the storage
 * reset those fakes themselves.
 */
#include "Tvm_App.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Values_ClockValues.h"
#include "Tvm_Platform.h"
#include "Values_Access.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "fake/FakeRtc.h"
#include "fake/FakeStorageArea.h"

namespace {

// Id 0 means the name is unknown. EXPECT only records that failure and the read goes on with id 0,
// because gtest's ASSERT macros need a function that returns void.
int32_t ValueByName(const char* name) {
  ValueId id = Values_FindIdByName(name);
  EXPECT_NE(id, 0) << name;
  return Values_GetById(id);
}

class App : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    // Clears all eight flag bits: several tests compare the whole flag byte, so a bit left by an
    // earlier test would fail them.
    App_ClearFlags(0xFF);
  }
  void TearDown() override {
    while (Tvm_GetCriticalCount() > 0) Tvm_LeaveCritical();
    // The start ran the application, whose reconfiguration assigns actuator
    // records: the tests after these start from the factory settings again.
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    std::memcpy(Persistents_BlockB, Persistents_DefaultsB, PERSISTENTS_BLOCK_B_SIZE);
    std::memset(Persistents_RamBlock, 0, PERSISTENTS_RAM_BLOCK_SIZE);
  }
};

TEST_F(App, PlatformStartCreatesTheDevicesInOrder) {
  EXPECT_EQ(App_PlatformStart(true), 0);
  const std::vector<std::string> expected = {
      "Uart_Create(2:9600,9600)",
      "Led_Create(1:65295)",
      "Display_Create(2,128,64)",
      "Buttons_Create(7:1,2,3,4,5,6,7)",
      "Input_Create(10:32,32,32,32,32,32,32,32,34,16)",
      "Output_Create(7:256,256,256,256,256,260,260)",
      "Rtc_Create()",
      "Storage_Create(2:-1024,-1025)",
      "File_Create(1,1)",
  };
  // Comparing the whole vector fixes the order and also fails on an extra device.
  EXPECT_EQ(fake::Host().creations, expected);
  EXPECT_EQ(fake::Host().initializationCompletedCalls, 1);
  // Count 0 shows that each critical section entered during the start was left again.
  EXPECT_EQ(Tvm_GetCriticalCount(), 0u);
  EXPECT_TRUE(fake::Host().interruptsEnabled);
  EXPECT_EQ(Input_GetPulseMeter(0, -1)->timeout, 30000u);
  EXPECT_EQ(Input_GetPulseMeter(1, -1), nullptr);
}

TEST_F(App, FirstFailingDeviceEndsThePlatformStart) {
  fake::Host().creationResults = {{"Display_Create", -1024}};
  EXPECT_EQ(App_PlatformStart(true), -1024);
  // The failed attempt is recorded too: Display_Create is the third of nine devices, so the size
  // is 3 and the six after it were not tried.
  EXPECT_EQ(fake::Host().creations.size(), 3u);
  EXPECT_EQ(fake::Host().initializationCompletedCalls, 0);
  EXPECT_TRUE(fake::Host().interruptsEnabled);
}

TEST_F(App, PendingHostExceptionFailsTheStartBeforeTheStore) {
  fake::Host().pendingExceptions = 1;
  EXPECT_EQ(App_Run(), -1024);
  EXPECT_TRUE(fake::Host().creations.empty());
}

TEST_F(App, HeadlessStartPrintsItsProgressAndKeepsInterruptsOff) {
  App_RunHeadless();
  EXPECT_EQ(fake::Host().printed,
            "Calling Regelung_Initialize()... DONE\nCalling Anzeige_Initialize()... DONE\n");
  // Unlike the platform start, this one returns with one critical section still entered; the loop
  // in TearDown leaves it so the next test begins at 0.
  EXPECT_EQ(Tvm_GetCriticalCount(), 1u);
  EXPECT_FALSE(fake::Host().interruptsEnabled);
}

TEST_F(App, MainCycleTakesTheTicksAndReadsTheClock) {
  fake::ResetRtc();
  App_SetFlags(APP_FLAG_TICK_20MS | APP_FLAG_TICK_1S);
  uint32_t wait = 0;
  EXPECT_EQ(App_MainCycle(&wait), 0);
  // The pass consumes both ticks, so a later pass repeats the timed steps only after new ticks.
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_TICK_20MS | APP_FLAG_TICK_1S), 0);
  // The 1 s tick requested a clock read, which the same pass made.
  EXPECT_EQ(fake::Rtc().reads, 1);
  EXPECT_EQ(App_GetFlags() & APP_FLAG_CLOCK_READ, 0);
  EXPECT_NE(App_GetFlags() & APP_FLAG_CLOCK_VALID, 0);
}

TEST_F(App, InterruptBodiesSetTheirFlagsAndSampleInput8) {
  std::vector<std::pair<int, int>> reads;
  fake::Devices().bound.insert("Input");
  fake::Host().input = [&](int input, int type) {
    reads.emplace_back(input, type);
    return 1;
  };
  EXPECT_EQ(App_Timer5msInterrupt(), 0);
  EXPECT_EQ(App_GetFlags(), 0);
  // A 5 ms body that does nothing says so, and the host may leave it out.
  EXPECT_FALSE(App_UsesTimer5msInterrupt());
  App_Timer20msInterrupt();
  // Equality on the whole byte also proves that no other flag was set.
  EXPECT_EQ(App_GetFlags(), APP_FLAG_TICK_20MS);
  App_Timer1sInterrupt();
  EXPECT_EQ(App_GetFlags(), APP_FLAG_TICK_20MS | APP_FLAG_TICK_1S);
  // Three interrupt bodies ran, but together they made a single read: input 8 with type 2.
  EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{8, 2}}));
}

TEST_F(App, MainCycleWithoutTicksRunsOnlyTheEveryPassSteps) {
  fake::ResetRtc();
  uint32_t wait = 0;
  EXPECT_EQ(App_MainCycle(&wait), 0);
  // Both bus senders idle: they ask for the shortest wait, to take received
  // bytes soon; no clock read.
  EXPECT_EQ(wait, 1000u);
  EXPECT_EQ(fake::Rtc().reads, 0);
  // Without a read the valid flag stays clear too, in contrast to the pass with a 1 s tick.
  EXPECT_EQ(App_GetFlags(), 0);
}

TEST_F(App, FailingStoreStepSkipsTheControlStepAndKeepsTheLongWait) {
  fake::ResetStorageArea();
  fake::ResetRtc();
  // Erased storage: the check repairs both blocks and leaves their writes
  // due; with the storage failing, a pass of the store step fails.
  App_OpenSettings();
  Persistents_RequestWrite(Persistents_GetMainStore(), 1, 1);
  fake::StorageArea().failReads = 1000000;
  fake::StorageArea().failWrites = 1000000;
  int r = 0;
  uint32_t wait = 0;
  // The failure need not show in the first pass, so up to 200 are run, ending at the first
  // negative result. Each pass consumes its tick, so the flag is set anew every time.
  for (int pass = 0; pass < 200 && r >= 0; ++pass) {
    App_SetFlags(APP_FLAG_TICK_1S);
    r = App_MainCycle(&wait);
  }
  // If no pass failed, the wait checked next would say nothing about the failure path, so the test
  // stops here.
  ASSERT_LT(r, 0);
  // The variable began at 0, so the cycle itself stored this value. An idle pass ends with 1000
  // instead, because there the bus senders are reached and shorten the wait.
  EXPECT_EQ(wait, 100000u);
  // TearDown does not reset the storage, so the failures set above are removed here.
  fake::ResetStorageArea();
}

TEST_F(App, OnlyAWholeStoreCheckRequestsTheFirstClockRead) {
  fake::ResetStorageArea();
  App_SetFlags(APP_FLAG_CLOCK_WRITE);
  // Erased storage: a fault; both clock requests stay as they were.
  EXPECT_NE(App_OpenSettings(), 0);
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_CLOCK_READ | APP_FLAG_CLOCK_WRITE), APP_FLAG_CLOCK_WRITE);

  // Both blocks written whole: the next start reads the clock instead of writing it.
  PersistentStore* store = Persistents_GetMainStore();
  Persistents_RequestWrite(store, 1, 1);
  // The store needs both seconds and run time to finish its writes, so each round gives one tick
  // and then runs it until idle.
  for (int i = 0; i < 6; ++i) {
    Persistents_Tick1s(store);
    Persistents_RunUntilIdle(store);
  }
  App_ClearFlags(0xFF);
  // Set again after the clearing, so that the check below can see the request being replaced by a
  // read.
  App_SetFlags(APP_FLAG_CLOCK_WRITE);
  EXPECT_EQ(App_OpenSettings(), 0);
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_CLOCK_READ | APP_FLAG_CLOCK_WRITE), APP_FLAG_CLOCK_READ);
  fake::ResetStorageArea();
}

TEST_F(App, AfterDefaultsSetsTheFlagsAndTheFactoryClock) {
  Values_SetRawById(Values_FindIdByName("Heizung_Estrichtrocknung_AbbruchAnfrage"), 0);
  Values_SetRawById(Values_FindIdByName("IsParameterizationOnly"), 0);
  // 1 and 2 differ from the factory clock, so the first call can be seen to leave them alone.
  ClockValues_SetSystemdatum(1);
  ClockValues_SetSystemzeit(2);
  App_AfterDefaults(0, 1, 0);
  EXPECT_EQ(ValueByName("Heizung_Estrichtrocknung_AbbruchAnfrage"), 0);
  EXPECT_EQ(ValueByName("IsParameterizationOnly"), 1);
  EXPECT_EQ(ClockValues_GetSystemdatum(), 1u);
  EXPECT_EQ(ClockValues_GetSystemzeit(), 2u);

  App_AfterDefaults(1, 0, 1);
  EXPECT_EQ(ValueByName("Heizung_Estrichtrocknung_AbbruchAnfrage"), 1);
  // This is 2019-01-01 12:01:00 in seconds since 2001; the 721 below is the same time in minutes
  // of the day, 12 * 60 + 1.
  EXPECT_EQ(ClockValues_GetSystemdatum(), 568036860u);
  EXPECT_EQ(ClockValues_GetSystemzeit(), 721u);
}

TEST_F(App, InitChainMarksTheRestartForTheSolarFunctionCheck) {
  // Starts from 0, so the 1 read afterwards must come from the init chain.
  Values_SetRawById(Values_FindIdByName("Solar_Funktionskontrolle_Neustarts_Erkannt"), 0);
  EXPECT_EQ(App_InitChain(), 0);
  EXPECT_EQ(ValueByName("Solar_Funktionskontrolle_Neustarts_Erkannt"), 1);
}

}  // namespace
