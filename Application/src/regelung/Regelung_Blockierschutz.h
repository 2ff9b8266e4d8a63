#pragma once
// The live state of the anti-seize sweep that the relay request table reads:
// while the sweep runs (status 10) the relay under its relay cursor is driven
// at 100 % unless the user set a manual mode for it.
#include <cstdint>

int8_t Blockierschutz_GetStatus();
int8_t Blockierschutz_GetRelaisNr();
// Sets both; the sweep's own step holds them.
void Blockierschutz_SetLiveZustand(int8_t status, int8_t relaisNr);
