/*
 * These tests check one pass of the exchange between the real time clock and two values:
 * Systemdatum, in seconds, and Systemzeit, in minutes of the day. Flags request the work: a write
 * runs first and, if it succeeds, is followed by a read of the clock. The clock runs 3600 s behind
 * local time, and another 3600 s in summer when automatic summer time is on. Clock failures show
 * only in the flags, since the call still returns 0. Each test sets values, flags and the fake
 * clock, makes the call and looks at all three.
 */
#include "Tvm_ClockSync.h"

#include <gtest/gtest.h>

#include "Tvm_App.h"
#include "Tvm_Calendar.h"
#include "Values_ClockValues.h"
#include "fake/FakePlatform.h"
#include "fake/FakeRtc.h"

namespace {

class ClockSync : public ::testing::Test {
 protected:
  // Also called directly inside the table loops, so that each case starts without the flags,
  // values and recorded clock calls of the case before.
  void SetUp() override {
    fake::Reset();
    fake::ResetRtc();
    App_ClearFlags(0xFF);
    ClockValues_SetSystemdatum(0);
    ClockValues_SetSystemzeit(0);
    ClockValues_SetAutoSommerWinterzeit(0);
  }
  static bool Flag(uint8_t bit) { return (App_GetFlags() & bit) != 0; }
};

TEST_F(ClockSync, ReadGivesLocalTimeWithAndWithoutSummerTime) {
  struct Case {
    uint32_t clock;
    int autoSummerTime;
    uint16_t minutes;
  };
  // The 37 seconds tell the two values apart: they must survive in Systemdatum and drop out of
  // Systemzeit.
  const uint32_t july = Time_MakeSeconds(2024, 7, 1, 10, 0, 37);
  const uint32_t january = Time_MakeSeconds(2024, 1, 15, 10, 0, 37);
  const Case cases[] = {
      {july, 1, 720},     // 10:00 clock time is 12:00 in summer
      {july, 0, 660},     // without automatic summer time, 11:00
      {january, 1, 660},  // winter: the local offset only
      {january, 0, 660},
  };
  for (const Case& c : cases) {
    SetUp();
    ClockValues_SetAutoSommerWinterzeit(c.autoSummerTime);
    fake::Rtc().time = static_cast<int>(c.clock);
    App_SetFlags(APP_FLAG_CLOCK_READ);
    EXPECT_EQ(Time_SyncClock(), 0);
    EXPECT_EQ(ClockValues_GetSystemzeit(), c.minutes);
    // The date keeps its seconds.
    EXPECT_EQ(ClockValues_GetSystemdatum() % 86400, c.minutes * 60u + 37u);
    // The day can be compared directly because 10:00 plus at most two hours does not pass
    // midnight.
    EXPECT_EQ(ClockValues_GetSystemdatum() / 86400, c.clock / 86400);
    EXPECT_FALSE(Flag(APP_FLAG_CLOCK_READ));
    EXPECT_TRUE(Flag(APP_FLAG_CLOCK_VALID));
    EXPECT_TRUE(fake::Rtc().writes.empty());
  }
}

TEST_F(ClockSync, NothingRequestedTouchesNoClock) {
  EXPECT_EQ(Time_SyncClock(), 0);
  EXPECT_EQ(fake::Rtc().reads, 0);
  EXPECT_TRUE(fake::Rtc().writes.empty());
}

TEST_F(ClockSync, WriteSetsTheClockAndReadsItBackWithoutANewWriteRequest) {
  ClockValues_SetAutoSommerWinterzeit(1);
  // The date of Systemdatum with the time of Systemzeit: 2024-07-01 12:00 local.
  ClockValues_SetSystemdatum(Time_MakeSeconds(2024, 7, 1, 8, 17, 5));
  ClockValues_SetSystemzeit(720);
  App_SetFlags(APP_FLAG_CLOCK_WRITE);
  EXPECT_EQ(Time_SyncClock(), 0);
  ASSERT_EQ(fake::Rtc().writes.size(), 1u);
  // 12:00 local less one hour of offset and one of summer time is 10:00. The 17 minutes and 5
  // seconds of Systemdatum are gone, as only its date is used.
  EXPECT_EQ(static_cast<uint32_t>(fake::Rtc().writes[0]), Time_MakeSeconds(2024, 7, 1, 10, 0, 0));
  // Only a write was requested; the read follows from its success.
  EXPECT_EQ(fake::Rtc().reads, 1);
  // The read-back replaces the old 8:17:05, so both values agree again: 10:00 on the clock plus
  // two hours.
  EXPECT_EQ(ClockValues_GetSystemdatum(), Time_MakeSeconds(2024, 7, 1, 12, 0, 0));
  EXPECT_EQ(ClockValues_GetSystemzeit(), 720);
  EXPECT_FALSE(Flag(APP_FLAG_CLOCK_WRITE));
  EXPECT_FALSE(Flag(APP_FLAG_CLOCK_READ));
  EXPECT_TRUE(Flag(APP_FLAG_CLOCK_VALID));

  // Reading the clock back wrote the values raw: no new write request, so
  // the next passes only read.
  fake::Rtc().time += 1;
  App_SetFlags(APP_FLAG_CLOCK_READ);
  EXPECT_EQ(Time_SyncClock(), 0);
  EXPECT_EQ(fake::Rtc().writes.size(), 1u);
  EXPECT_EQ(ClockValues_GetSystemdatum(), Time_MakeSeconds(2024, 7, 1, 12, 0, 1));
}

TEST_F(ClockSync, WriteWithoutSummerTimeTakesTheLocalOffsetOnly) {
  ClockValues_SetSystemdatum(Time_MakeSeconds(2024, 7, 1, 0, 0, 0));
  ClockValues_SetSystemzeit(720);
  App_SetFlags(APP_FLAG_CLOCK_WRITE);
  Time_SyncClock();
  ASSERT_EQ(fake::Rtc().writes.size(), 1u);
  // The date is in July, but SetUp turned automatic summer time off, so 12:00 becomes 11:00 and
  // not 10:00.
  EXPECT_EQ(static_cast<uint32_t>(fake::Rtc().writes[0]), Time_MakeSeconds(2024, 7, 1, 11, 0, 0));
}

TEST_F(ClockSync, FailedWriteKeepsTheRequestAndSkipsTheRead) {
  ClockValues_SetSystemdatum(Time_MakeSeconds(2024, 7, 1, 0, 0, 0));
  ClockValues_SetSystemzeit(600);
  // A reading that would show if it were taken: 12345 s plus the offset is 04:25, which would turn
  // Systemzeit from 600 into 265.
  fake::Rtc().time = 12345;
  fake::Rtc().setResult = -1024;
  App_SetFlags(APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_READ | APP_FLAG_CLOCK_VALID);
  // The clock's failure does not cut the rest of the main cycle short.
  EXPECT_EQ(Time_SyncClock(), 0);
  EXPECT_TRUE(Flag(APP_FLAG_CLOCK_WRITE));
  EXPECT_TRUE(Flag(APP_FLAG_CLOCK_READ));
  // Reading after a failed write would overwrite the time still waiting to be written with the old
  // one from the clock.
  EXPECT_EQ(fake::Rtc().reads, 0);
  EXPECT_EQ(ClockValues_GetSystemzeit(), 600);

  // The next pass tries again.
  fake::Rtc().setResult = 0;
  EXPECT_EQ(Time_SyncClock(), 0);
  // The fake records the failed attempt as well, hence two writes.
  EXPECT_EQ(fake::Rtc().writes.size(), 2u);
  EXPECT_FALSE(Flag(APP_FLAG_CLOCK_WRITE));
  EXPECT_EQ(fake::Rtc().reads, 1);
  EXPECT_EQ(ClockValues_GetSystemzeit(), 600);
}

TEST_F(ClockSync, UnusableReadingKeepsTheValuesAndClearsTheValidFlag) {
  struct Case {
    int quality, time, getResult;
    bool readStaysRequested;
  };
  const Case cases[] = {
      {3, 1000000, 0, false},     // quality 3 or less is no valid time
      {0, 1000000, 0, false},
      {6, 1000000, -1024, true},  // the host failed: read again next pass
  };
  for (const Case& c : cases) {
    SetUp();
    ClockValues_SetSystemdatum(777777);
    ClockValues_SetSystemzeit(42);
    fake::Rtc().quality = c.quality;
    fake::Rtc().time = c.time;
    fake::Rtc().getResult = c.getResult;
    // The valid flag is set beforehand, so finding it clear afterwards proves that the pass
    // cleared it.
    App_SetFlags(APP_FLAG_CLOCK_READ | APP_FLAG_CLOCK_VALID);
    EXPECT_EQ(Time_SyncClock(), 0);
    EXPECT_EQ(ClockValues_GetSystemdatum(), 777777u);
    EXPECT_EQ(ClockValues_GetSystemzeit(), 42);
    EXPECT_FALSE(Flag(APP_FLAG_CLOCK_VALID));
    // A poor quality is still an answer and uses up the request; only a failed call leaves it set.
    EXPECT_EQ(Flag(APP_FLAG_CLOCK_READ), c.readStaysRequested);
  }
  // Quality 4 is enough; a count beyond 2068 is negative for the host.
  SetUp();
  fake::Rtc().quality = 4;
  const uint32_t late = Time_MakeSeconds(2080, 1, 1, 0, 0, 0);
  // 2080-01-01 is 2492985600 s, above the int limit of 2147483647, so the fake clock holds
  // -1801981696. The reading must be taken as unsigned again and not rejected for its sign.
  fake::Rtc().time = static_cast<int>(late);
  App_SetFlags(APP_FLAG_CLOCK_READ);
  Time_SyncClock();
  EXPECT_TRUE(Flag(APP_FLAG_CLOCK_VALID));
  // January and automatic summer time off: only the offset of one hour is added.
  EXPECT_EQ(ClockValues_GetSystemdatum(), late + 3600);
}

}  // namespace
