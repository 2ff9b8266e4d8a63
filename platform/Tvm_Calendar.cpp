#include "Tvm_Calendar.h"

namespace {

// Days before each month; the 13th entry is the length of the year.
constexpr uint16_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

constexpr uint32_t kSecondsPerCommonYear = 365 * TIME_SECONDS_PER_DAY;
constexpr uint32_t kSecondsPerMonth31 = 31 * TIME_SECONDS_PER_DAY;

// Days from 2001-01-01 to 1 January of the year (0 for 2001 and before).
uint32_t DaysBeforeYear(int year) {
  if (year <= 2001) return 0;
  uint32_t y = static_cast<uint32_t>(year);
  return 365 * (y - 2001) + (y - 1) / 4 - 500;
}

// Start of a year or month in seconds, wide enough for the years past 2136.
uint64_t StartOfYear(int year) { return static_cast<uint64_t>(DaysBeforeYear(year)) * TIME_SECONDS_PER_DAY; }

uint64_t StartOfMonth(int year, int month) {
  return StartOfYear(year) +
         static_cast<uint64_t>(kDaysBeforeMonth[Time_IsLeapYear(year)][month - 1]) * TIME_SECONDS_PER_DAY;
}

// Year, month (1..12) and day (1..31) of t.
void SplitDate(uint32_t t, int& year, int& month, int& day) {
  year = static_cast<int>(t / kSecondsPerCommonYear) + 2001;
  while (year > 2001 && StartOfYear(year) > t) --year;
  month = static_cast<int>((t - StartOfYear(year)) / kSecondsPerMonth31) + 1;
  while (month <= 12 && t >= StartOfMonth(year, month + 1)) ++month;
  day = static_cast<int>((t - StartOfMonth(year, month)) / TIME_SECONDS_PER_DAY) + 1;
}

int Weekday(uint32_t t) { return static_cast<int>((t / TIME_SECONDS_PER_DAY) % 7); }

}  // namespace

int Time_IsLeapYear(int year) { return year % 4 == 0 ? 1 : 0; }

uint32_t Time_MakeSeconds(int year, int month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second) {
  // Unsigned arithmetic on purpose: a field below its range (day 0) carries
  // back into the unit before it by wrapping round.
  uint32_t days = DaysBeforeYear(year);
  if (month >= 1 && month <= 13) days += kDaysBeforeMonth[Time_IsLeapYear(year)][month - 1];
  days += day - 1;
  return days * TIME_SECONDS_PER_DAY + hour * 3600u + minute * 60u + second;
}

void Time_SplitSeconds(uint32_t t, int* year, int* month, int* day, int* weekday, int* hour, int* minute,
                       int* second) {
  if (year != nullptr || month != nullptr || day != nullptr) {
    int y = 0, m = 0, d = 0;
    SplitDate(t, y, m, d);
    if (year != nullptr) *year = y;
    if (month != nullptr) *month = m;
    if (day != nullptr) *day = d;
  }
  if (weekday != nullptr) *weekday = Weekday(t);
  uint32_t s = t % TIME_SECONDS_PER_DAY;
  if (hour != nullptr) *hour = static_cast<int>(s / 3600);
  if (minute != nullptr) *minute = static_cast<int>(s / 60 % 60);
  if (second != nullptr) *second = static_cast<int>(s % 60);
}

uint32_t Time_UnixToSystem(uint32_t unix) { return unix - TIME_UNIX_OFFSET; }
uint32_t Time_SystemToUnix(uint32_t t) { return t + TIME_UNIX_OFFSET; }

int Time_IsSummerTime(uint32_t t) {
  int month = 0, day = 0, weekday = 0, hour = 0;
  Time_SplitSeconds(t, nullptr, &month, &day, &weekday, &hour, nullptr, nullptr);
  // Day of the month of the latest Sunday not after today (0 or less: none yet).
  int sunday = day - (weekday + 1) % 7;
  bool isThatSunday = sunday == day;
  switch (month) {
    case 3:
      if (sunday <= 24) return 0;               // the last Sunday has not come
      if (isThatSunday && hour < 1) return 0;   // it switches at 01:00
      return 1;
    case 10:
      if (sunday <= 24) return 1;               // before the last Sunday
      if (!isThatSunday) return 0;              // after it
      return hour < 1 ? 1 : 0;
    default:
      return month >= 4 && month <= 9 ? 1 : 0;
  }
}

uint32_t Time_LocalFromClock(uint32_t clock, uint32_t offset) { return clock + offset; }

uint32_t Time_LocalFromClockDst(uint32_t clock, uint32_t offset) {
  return clock + offset + (Time_IsSummerTime(clock) ? 3600u : 0u);
}

uint32_t Time_ClockFromLocal(uint32_t local, uint32_t offset) { return local - offset; }

uint32_t Time_ClockFromLocalDst(uint32_t local, uint32_t offset) {
  uint32_t c = local - offset;
  return Time_IsSummerTime(c) ? c - 3600u : c;
}

int Time_GetDayOfYear(uint32_t t) {
  int year = 0, month = 0, day = 0;
  SplitDate(t, year, month, day);
  return kDaysBeforeMonth[Time_IsLeapYear(year)][month - 1] + day;
}

int Time_GetWeekNumber(uint32_t t) {
  int year = 0, month = 0, day = 0;
  SplitDate(t, year, month, day);
  int d = kDaysBeforeMonth[Time_IsLeapYear(year)][month - 1] + day;
  // Weekday of 1 January.
  int j = (Weekday(t) + 7 - (d - 1) % 7) % 7;
  // Count the days from the Monday that starts week 1: it lies j days before
  // 1 January when that is a Monday to Thursday, else 7 - j days after it.
  d += j < 4 ? j + 6 : j - 1;
  int week = d / 7;
  if (week > 52) {
    // The last days of December belong to week 1 when the next year begins
    // on a Tuesday, Wednesday or Thursday. The weekday wraps round: a leap
    // year that began on a Sunday ends on a Monday of week 1.
    if (Time_IsLeapYear(year)) j = (j + 1) % 7;
    if (j < 3) week = 1;
  }
  if (week == 0) week = 53;
  return week;
}
