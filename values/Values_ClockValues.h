#pragma once
// The three values the clock synchronisation keeps in step with the real-time
// clock: Systemdatum (ValueId 57, seconds of the local date and time),
// Systemzeit (ValueId 58, minutes since local midnight) and
// AutoSommerWinterzeit (bit 0 of the unit-selector byte).
//
// Writes are raw: they store the variable and nothing else. No limits, no
// on-change callback and no change tracking, so the synchronisation neither
// raises the clock-write request again nor loses the seconds of the date.
// The value registry holds them (Values_ClockValues.cpp); the platform's clock
// synchronisation and start-up chain reach them through Tvm_ValuesEntries.
#include <cstdint>

uint32_t ClockValues_GetSystemdatum();
void ClockValues_SetSystemdatum(uint32_t seconds);
uint16_t ClockValues_GetSystemzeit();
void ClockValues_SetSystemzeit(uint16_t minutes);
// 1 when automatic summer time is on, else 0.
int ClockValues_GetAutoSommerWinterzeit();
void ClockValues_SetAutoSommerWinterzeit(int on);
