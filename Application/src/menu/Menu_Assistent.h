#pragma once
// The commissioning wizard (menu Inbetriebnahme): it opens the setting rows
// of its menu one after the other in their edit screens, starts again at the
// first row when an edit is left without setting its value, and ends with
// the row without a value, which finishes commissioning.
#include <cstdint>

#include "Values_Directory.h"

// Clears the commissioning values, starts at the first step and puts the
// wizard on the menu stack without entering it.
void Inbetriebnahme_Start();
// Forgets the wizard's step and the choices it saw made, as at power-up
// (tests).
void Inbetriebnahme_ResetForTest();
// Screen handler of Inbetriebnahme.
int32_t Inbetriebnahme_HandleEvent(uint16_t code, uint16_t param, uint32_t value);
// The wizard's step (visible row - 1).
int32_t Inbetriebnahme_GetStep();
