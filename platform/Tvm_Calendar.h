#pragma once
// Calendar: every date and time of the controller is a count of seconds since
// 2001-01-01 00:00 (a Monday, weekday 0). Valid for the years 2001 to 2099,
// where every year divisible by 4 is a leap year.
#include <cstdint>

inline constexpr uint32_t TIME_SECONDS_PER_DAY = 86400;
// Unix time of 2001-01-01 00:00.
inline constexpr uint32_t TIME_UNIX_OFFSET = 978307200;
// The local offset of the controller's time against the real-time clock.
inline constexpr uint32_t TIME_LOCAL_OFFSET = 3600;

// 1 when the year is divisible by 4, else 0.
int Time_IsLeapYear(int year);

// Seconds of the given date and time. Fields beyond their range run on into
// the next unit (31 February is 3 March in a common year, hour 24 the next
// day, day 0 the last day of the month before); month 13 is the next
// 1 January, and a month outside 1 to 13 counts as January.
uint32_t Time_MakeSeconds(int year, int month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second);

// Splits the seconds into calendar fields; every out pointer may be null.
// Weekday 0 is Monday.
void Time_SplitSeconds(uint32_t t, int* year, int* month, int* day, int* weekday, int* hour, int* minute,
                       int* second);

uint32_t Time_UnixToSystem(uint32_t unix);
uint32_t Time_SystemToUnix(uint32_t t);

// 1 when European summer time applies at the clock time t (without summer
// time and without the local offset), else 0. It switches at 01:00 clock time
// on the last Sundays of March and October.
int Time_IsSummerTime(uint32_t t);

// Local time from the clock's time and back, with or without summer time.
uint32_t Time_LocalFromClock(uint32_t clock, uint32_t offset);
uint32_t Time_LocalFromClockDst(uint32_t clock, uint32_t offset);
uint32_t Time_ClockFromLocal(uint32_t local, uint32_t offset);
uint32_t Time_ClockFromLocalDst(uint32_t local, uint32_t offset);

// Day of the year, 1 to 366.
int Time_GetDayOfYear(uint32_t t);
// Week of the year, 1 to 53. Weeks start on Monday and week 1 is the week
// holding the first Thursday; the days before it belong to week 53.
int Time_GetWeekNumber(uint32_t t);
