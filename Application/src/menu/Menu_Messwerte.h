#pragma once
// The measured values page: one row per hardware channel (each input once
// for every kind of measurement it delivers, every relay and signal output
// that is not deactivated), built at run time. It shows the selected
// channel, the function that uses it and the object owning that function;
// left and right step through the channel's functions, OK opens its balance
// page.
#include <cstdint>

#include "menu/Menu_Model.h"

struct Umgebung;

// Channel kinds of a row address.
inline constexpr uint8_t MENU_MESSWERT_EINGANG = 1;
inline constexpr uint8_t MENU_MESSWERT_RELAIS = 2;
inline constexpr uint8_t MENU_MESSWERT_AUSGANG = 3;

// The row of a packed address (kind, channel number, measurement kind).
void Menu_MessBilanzwerte_BuildItem(uint32_t address, MenuItem* item);
// The packed address of row i of the list (0 is the title); 0 outside it.
uint32_t Menu_MessBilanzwerte_GetAddress(uint32_t index);
// Steps the function index of the selected row by delta, lowered to the
// highest function the channel has; the kind mask, the channel number and
// the parameter's format of the row. 1 when the index changed.
int32_t Menu_MessBilanzwerte_StepFunktion(const Umgebung* env, int32_t delta, int32_t* index, uint16_t* format,
                                          uint16_t* maske, uint8_t* kanal);
// The function index shown.
int32_t Menu_MessBilanzwerte_GetFunktionIndex();

int32_t Menu_MessBilanzwerte_Screen(uint16_t code, uint16_t param, uint32_t value);
