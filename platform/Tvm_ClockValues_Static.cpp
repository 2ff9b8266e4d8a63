// The clock values in variables of their own, until the value registry
// holds them (see Tvm_ClockValues.h).
#include "Tvm_ClockValues.h"

namespace {
uint32_t systemdatum = 0;
uint16_t systemzeit = 0;
uint8_t unitSelector = 0;  // bit 0: automatic summer time
}  // namespace

uint32_t ClockValues_GetSystemdatum() { return systemdatum; }
void ClockValues_SetSystemdatum(uint32_t seconds) { systemdatum = seconds; }
uint16_t ClockValues_GetSystemzeit() { return systemzeit; }
void ClockValues_SetSystemzeit(uint16_t minutes) { systemzeit = minutes; }
int ClockValues_GetAutoSommerWinterzeit() { return unitSelector & 1; }
void ClockValues_SetAutoSommerWinterzeit(int on) {
  unitSelector = static_cast<uint8_t>(on ? unitSelector | 1 : unitSelector & ~1);
}
