/*
 * Checks the platform layer against a fake host that records interrupt switches and printed text
 * and supplies the clocks. Each test starts from a reset fake, so the records hold just what that
 * test caused. The fatal paths run as death tests, where gtest matches the dying process's error
 * output against a pattern.
 */
#include "Tvm_Platform.h"

#include <gtest/gtest.h>

#include <string>

#include "Tvm_Fatal.h"
#include "fake/FakePlatform.h"

namespace {

class Platform : public ::testing::Test {
 protected:
  void SetUp() override { fake::Reset(); }
};

TEST_F(Platform, CriticalSectionNestsByCount) {
  Tvm_EnterCritical();
  Tvm_EnterCritical();
  Tvm_LeaveCritical();
  EXPECT_FALSE(fake::Host().interruptsEnabled);
  EXPECT_EQ(Tvm_GetCriticalCount(), 1u);
  Tvm_LeaveCritical();
  EXPECT_TRUE(fake::Host().interruptsEnabled);
  // Both enters switch interrupts off, but the leave that brings the count from 2 to 1 adds no
  // entry.
  EXPECT_EQ(fake::Host().interruptSwitches, (std::vector<bool>{false, false, true}));
  // A stray leave neither wraps the count nor touches the host.
  Tvm_LeaveCritical();
  EXPECT_EQ(Tvm_GetCriticalCount(), 0u);
  EXPECT_EQ(fake::Host().interruptSwitches.size(), 3u);
}

TEST_F(Platform, HostPrintIsCutAt9999Characters) {
  std::string longText(12000, 'x');
  Tvm_JniKernel_PrintF("%s", longText.c_str());
  EXPECT_EQ(fake::Host().printed.size(), 9999u);
}

TEST_F(Platform, DebugPrintOnlyWhenSwitchedOn) {
  Tvm_DebugPrint("one");
  Tvm_SetDebugPrint(1);
  Tvm_DebugPrint("two");
  Tvm_SetDebugPrint(0);
  EXPECT_EQ(fake::Host().printed, "two");
}

TEST_F(Platform, TimeBasesAreTheLow32Bits) {
  fake::Host().precisionTime = 0x1'0000'0005ull;
  // The upper halves are nonzero, so a result that kept or mixed them in would differ from 5 and
  // 7.
  fake::Host().ticks = 0x2'0000'0007ull;
  EXPECT_EQ(Tvm_GetPrecisionTime(), 5u);
  EXPECT_EQ(Tvm_GetTicks(), 7u);
  EXPECT_EQ(Tvm_GetPrecisionInterval(20000), 20000u);
}

using PlatformDeathTest = Platform;

TEST_F(PlatformDeathTest, AssertionPrintsTheReportThenTellsTheHostAndEnds) {
  const char* expected =
      "\n\n==== FATAL ERROR - GURU MEDITATION ====\nError: -1024\nMessage: Fatal error occured!\n"
      "File    : \\?\\?\\?\nLine    : 0\nFatal occurred in release mode\n\n<reportFatalError>\n";
  // The anchors reject extra output before or after the report.
  EXPECT_DEATH(Tvm_AssertFailed(), std::string("^") + expected + "$");
}

TEST_F(PlatformDeathTest, FatalErrorFormatsItsDetailWithTheOwnFormatter) {
  // %b writes 5 in binary, hence 101.
  EXPECT_DEATH(Tvm_FatalError("Kernel.cpp", 12, "index %b of %s", 5, "table"),
               "File    : Kernel.cpp\nLine    : 12\nindex 101 of table\n");
}

}  // namespace
