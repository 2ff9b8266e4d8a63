#include "Tvm_App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tvm_Platform.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "fake/FakeRtc.h"

namespace {

class App : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    App_ClearFlags(0xFF);
  }
  void TearDown() override {
    while (Tvm_GetCriticalCount() > 0) Tvm_LeaveCritical();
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
  EXPECT_EQ(fake::Host().creations, expected);
  EXPECT_EQ(fake::Host().initializationCompletedCalls, 1);
  EXPECT_EQ(Tvm_GetCriticalCount(), 0u);
  EXPECT_TRUE(fake::Host().interruptsEnabled);
  EXPECT_EQ(Input_GetPulseMeter(0, -1)->timeout, 30000u);
  EXPECT_EQ(Input_GetPulseMeter(1, -1), nullptr);
}

TEST_F(App, FirstFailingDeviceEndsThePlatformStart) {
  fake::Host().creationResults = {{"Display_Create", -1024}};
  EXPECT_EQ(App_PlatformStart(true), -1024);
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
  EXPECT_EQ(Tvm_GetCriticalCount(), 1u);
  EXPECT_FALSE(fake::Host().interruptsEnabled);
}

TEST_F(App, MainCycleTakesTheTicksAndReadsTheClock) {
  fake::ResetRtc();
  App_SetFlags(APP_FLAG_TICK_20MS | APP_FLAG_TICK_1S);
  uint32_t wait = 0;
  EXPECT_EQ(App_MainCycle(&wait), 0);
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
  App_Timer20msInterrupt();
  EXPECT_EQ(App_GetFlags(), APP_FLAG_TICK_20MS);
  App_Timer1sInterrupt();
  EXPECT_EQ(App_GetFlags(), APP_FLAG_TICK_20MS | APP_FLAG_TICK_1S);
  EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{8, 2}}));
}

}  // namespace
