#include "Tvm_Calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{2001} / January / 1};

uint32_t SecondsOf(const year_month_day& ymd, uint32_t secondOfDay) {
  return static_cast<uint32_t>((sys_days{ymd} - kEpoch).count()) * 86400u + secondOfDay;
}

// Week per ISO 8601: the week of the date's Thursday, counted in that Thursday's year.
int IsoWeek(sys_days date) {
  weekday wd{date};
  sys_days thursday = date - days{wd.iso_encoding() - 1} + days{3};
  year_month_day t{thursday};
  return static_cast<int>((thursday - sys_days{t.year() / January / 1}).count() / 7 + 1);
}

TEST(Calendar, MakeAndSplitAgreeWithTheStandardCalendarOnEveryDay) {
  const sys_days last = sys_days{year{2099} / December / 31};
  for (sys_days d = kEpoch; d <= last; d += days{1}) {
    year_month_day ymd{d};
    int y = static_cast<int>(ymd.year());
    int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    unsigned dd = static_cast<unsigned>(ymd.day());
    // A different time of day on each day, so every field is exercised.
    uint32_t n = static_cast<uint32_t>((d - kEpoch).count());
    uint32_t h = n % 24, mi = n * 7 % 60, s = n * 13 % 60;
    uint32_t t = SecondsOf(ymd, h * 3600 + mi * 60 + s);
    ASSERT_EQ(Time_MakeSeconds(y, m, dd, h, mi, s), t) << y << "-" << m << "-" << dd;

    int sy = 0, sm = 0, sd = 0, swd = 0, sh = 0, smi = 0, ss = 0;
    Time_SplitSeconds(t, &sy, &sm, &sd, &swd, &sh, &smi, &ss);
    ASSERT_EQ(sy, y);
    ASSERT_EQ(sm, m);
    ASSERT_EQ(sd, static_cast<int>(dd));
    ASSERT_EQ(swd, static_cast<int>(weekday{d}.iso_encoding()) - 1);
    ASSERT_EQ(sh, static_cast<int>(h));
    ASSERT_EQ(smi, static_cast<int>(mi));
    ASSERT_EQ(ss, static_cast<int>(s));
    ASSERT_EQ(Time_IsLeapYear(y), ymd.year().is_leap() ? 1 : 0);
    ASSERT_EQ(Time_GetDayOfYear(t), (d - sys_days{ymd.year() / January / 1}).count() + 1);

    // The week number is ISO 8601's, except that the first days of January
    // before week 1 are always week 53, also after a year of 52 weeks.
    int iso = IsoWeek(d);
    int expected = (m == 1 && iso == 52) ? 53 : iso;
    ASSERT_EQ(Time_GetWeekNumber(t), expected) << y << "-" << m << "-" << dd;
  }
}

TEST(Calendar, KnownDatesAndWeeks) {
  EXPECT_EQ(Time_MakeSeconds(2019, 1, 1, 12, 1, 0), 568036860u);
  int y = 0, m = 0, d = 0, wd = -1;
  Time_SplitSeconds(0, &y, &m, &d, &wd, nullptr, nullptr, nullptr);
  EXPECT_EQ(y, 2001);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(wd, 0);

  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2021, 1, 1, 0, 0, 0)), 53);  // a Friday
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2022, 1, 1, 0, 0, 0)), 53);  // a Saturday
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2022, 1, 3, 0, 0, 0)), 1);
  // In a year that began on a Tuesday the week changes on Monday, not on Tuesday.
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2002, 1, 6, 0, 0, 0)), 1);
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2002, 1, 7, 0, 0, 0)), 2);
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2025, 12, 29, 0, 0, 0)), 1);
  // A leap year that began on a Sunday ends on a Monday of week 1.
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2040, 12, 31, 12, 0, 0)), 1);
  EXPECT_EQ(Time_GetWeekNumber(Time_MakeSeconds(2041, 1, 1, 12, 0, 0)), 1);
}

TEST(Calendar, OutOfRangeFieldsCarryIntoTheNextUnit) {
  struct Case {
    int year, month;
    uint32_t day, hour, minute, second;
    int toYear, toMonth;
    uint32_t toDay, toHour, toMinute, toSecond;
  };
  const Case cases[] = {
      {2004, 13, 1, 0, 0, 0, 2005, 1, 1, 0, 0, 0},       // month 13 is the next 1 January
      {2001, 2, 31, 0, 0, 0, 2001, 3, 3, 0, 0, 0},       // 31 February, common year
      {2004, 2, 31, 0, 0, 0, 2004, 3, 2, 0, 0, 0},       // 31 February, leap year
      {2010, 5, 0, 8, 0, 0, 2010, 4, 30, 8, 0, 0},       // day 0 is the day before the 1st
      {2010, 12, 31, 24, 0, 0, 2011, 1, 1, 0, 0, 0},     // hour 24
      {2010, 6, 1, 0, 0, 86400, 2010, 6, 2, 0, 0, 0},    // a day of seconds
      {2010, 6, 1, 10, 60 * 24, 0, 2010, 6, 2, 10, 0, 0},  // a day of minutes
      {2010, 0, 5, 0, 0, 0, 2010, 1, 5, 0, 0, 0},        // a month outside 1..13 counts as January
  };
  for (const Case& c : cases)
    EXPECT_EQ(Time_MakeSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second),
              Time_MakeSeconds(c.toYear, c.toMonth, c.toDay, c.toHour, c.toMinute, c.toSecond))
        << c.year << "-" << c.month << "-" << c.day;
}

TEST(Calendar, SplitFillsOnlyTheFieldsAsked) {
  uint32_t t = Time_MakeSeconds(2024, 2, 29, 23, 59, 58);
  int hour = 0, second = 0;
  Time_SplitSeconds(t, nullptr, nullptr, nullptr, nullptr, &hour, nullptr, &second);
  EXPECT_EQ(hour, 23);
  EXPECT_EQ(second, 58);
  int month = 0;
  Time_SplitSeconds(t, nullptr, &month, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(month, 2);
  // The last second a u32 holds still splits into a valid date.
  int y = 0, m = 0, d = 0;
  Time_SplitSeconds(0xFFFFFFFFu, &y, &m, &d, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(y, 2137);
  EXPECT_GE(m, 1);
  EXPECT_LE(m, 12);
  EXPECT_GE(d, 1);
  EXPECT_LE(d, 31);
}

TEST(Calendar, UnixConversions) {
  EXPECT_EQ(Time_SystemToUnix(0), 978307200u);
  EXPECT_EQ(Time_UnixToSystem(978307200u), 0u);
  // 2019-01-01 12:01:00 UTC
  EXPECT_EQ(Time_SystemToUnix(568036860u), 1546344060u);
}

TEST(Calendar, SummerTimeSwitchesAtOneOClockOnTheLastSundays) {
  EXPECT_EQ(Time_IsSummerTime(Time_MakeSeconds(2024, 3, 31, 0, 59, 59)), 0);
  EXPECT_EQ(Time_IsSummerTime(Time_MakeSeconds(2024, 3, 31, 1, 0, 0)), 1);
  EXPECT_EQ(Time_IsSummerTime(Time_MakeSeconds(2024, 10, 27, 0, 59, 59)), 1);
  EXPECT_EQ(Time_IsSummerTime(Time_MakeSeconds(2024, 10, 27, 1, 0, 0)), 0);
  EXPECT_EQ(Time_IsSummerTime(Time_MakeSeconds(2024, 3, 24, 12, 0, 0)), 0);  // an earlier Sunday
  EXPECT_EQ(Time_IsSummerTime(Time_MakeSeconds(2024, 10, 20, 12, 0, 0)), 1);

  // Every year: exactly one switch into summer time and one out of it, at
  // 01:00 on the last Sundays of March and October.
  for (int y = 2001; y <= 2099; ++y) {
    for (int month : {3, 10}) {
      year_month_weekday_last lastSunday{year{y} / month / Sunday[last]};
      year_month_day ymd{sys_days{lastSunday}};
      uint32_t switchAt = SecondsOf(ymd, 3600);
      int after = month == 3 ? 1 : 0;
      ASSERT_EQ(Time_IsSummerTime(switchAt - 1), 1 - after) << y << "-" << month;
      ASSERT_EQ(Time_IsSummerTime(switchAt), after) << y << "-" << month;
      ASSERT_EQ(Time_IsSummerTime(SecondsOf(year{y} / month / 1, 0)), 1 - after);
      ASSERT_EQ(Time_IsSummerTime(SecondsOf(ymd, 86400)), after);  // the Monday after
    }
    ASSERT_EQ(Time_IsSummerTime(SecondsOf(year{y} / February / 28, 43200)), 0);
    ASSERT_EQ(Time_IsSummerTime(SecondsOf(year{y} / July / 1, 43200)), 1);
    ASSERT_EQ(Time_IsSummerTime(SecondsOf(year{y} / December / 31, 43200)), 0);
  }
}

TEST(Calendar, LocalTimeAndClockTimeConvertBothWays) {
  const uint32_t summer = Time_MakeSeconds(2024, 7, 1, 10, 0, 0);
  const uint32_t winter = Time_MakeSeconds(2024, 1, 15, 10, 0, 0);
  EXPECT_EQ(Time_LocalFromClock(summer, 3600), summer + 3600);
  EXPECT_EQ(Time_LocalFromClockDst(summer, 3600), summer + 7200);
  EXPECT_EQ(Time_LocalFromClockDst(winter, 3600), winter + 3600);
  EXPECT_EQ(Time_ClockFromLocal(summer + 3600, 3600), summer);
  EXPECT_EQ(Time_ClockFromLocalDst(summer + 7200, 3600), summer);
  EXPECT_EQ(Time_ClockFromLocalDst(winter + 3600, 3600), winter);
}

}  // namespace
