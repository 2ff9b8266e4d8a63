#include "Tvm_ClockSync.h"

#include "Tvm_App.h"
#include "Tvm_Calendar.h"
#include "Tvm_Devices.h"
#include "Tvm_ValuesEntries.h"

namespace {

// A reading is taken into the controller's time only above this quality.
constexpr int kMinimumQuality = 3;

void WriteClock(bool summerTime) {
  uint32_t local = Tvm_Values_Entries.Clock_GetSystemdatum() / TIME_SECONDS_PER_DAY * TIME_SECONDS_PER_DAY +
                   static_cast<uint32_t>(Tvm_Values_Entries.Clock_GetSystemzeit()) * 60u;
  uint32_t clock = summerTime ? Time_ClockFromLocalDst(local, TIME_LOCAL_OFFSET)
                              : Time_ClockFromLocal(local, TIME_LOCAL_OFFSET);
  if (Rtc_SetTime(static_cast<int>(clock)) < 0) return;  // the request stays for the next pass
  App_ClearFlags(APP_FLAG_CLOCK_WRITE);
  App_SetFlags(APP_FLAG_CLOCK_READ);
}

void ReadClock(bool summerTime) {
  int clock = 0;
  int quality = 0;
  if (Rtc_GetTime(&clock, &quality) < 0) {
    // No time from the clock: the read is tried again on the next pass.
    App_ClearFlags(APP_FLAG_CLOCK_VALID);
    return;
  }
  // The host's signed count is taken bit for bit, so it reaches past 2068.
  bool valid = quality > kMinimumQuality;
  if (valid) {
    uint32_t c = static_cast<uint32_t>(clock);
    uint32_t local = summerTime ? Time_LocalFromClockDst(c, TIME_LOCAL_OFFSET)
                                : Time_LocalFromClock(c, TIME_LOCAL_OFFSET);
    Tvm_Values_Entries.Clock_SetSystemdatum(local);
    Tvm_Values_Entries.Clock_SetSystemzeit(static_cast<uint16_t>(local % TIME_SECONDS_PER_DAY / 60));
  }
  App_ClearFlags(APP_FLAG_CLOCK_READ);
  if (valid)
    App_SetFlags(APP_FLAG_CLOCK_VALID);
  else
    App_ClearFlags(APP_FLAG_CLOCK_VALID);
}

}  // namespace

int Time_SyncClock() {
  bool summerTime = Tvm_Values_Entries.Clock_GetAutoSommerWinterzeit() != 0;
  if ((App_GetFlags() & APP_FLAG_CLOCK_WRITE) != 0) {
    WriteClock(summerTime);
    // A failed write skips the read: the clock still holds the old time.
    if ((App_GetFlags() & APP_FLAG_CLOCK_WRITE) != 0) return 0;
  }
  if ((App_GetFlags() & APP_FLAG_CLOCK_READ) != 0) ReadClock(summerTime);
  return 0;
}
