#pragma once
// The actuator assignment screen: binds a function that drives a load to a
// relay, a signal output or both (with speed control, inversion, anti-seize
// and manual mode of the channel), or a demand function to a demand relay.
// Every accepted edit of its working values is written through at once into
// the actuator record and the channel records; leaving the screen without a
// channel frees the actuator again.
#include <cstdint>

#include "Values_Directory.h"

// Opens the screen for an actuator reference (the value beside it names the
// function); a reference holding 0 gets the first free actuator. Does
// nothing when the next value is no actuator function or names none.
void Menu_AktorAuswahl_Open(ValueId ref, uint16_t formatCode);
// Return callback of the screen; frees an actuator left without a channel.
int32_t Menu_AktorAuswahl_OnReturn(uint16_t result, uint16_t openedMenu, uint32_t context);
int32_t Menu_AktorAuswahl_Screen(uint16_t code, uint16_t param, uint32_t value);
// The reference being edited (0 none).
ValueId Menu_AktorAuswahl_GetRef();
