#pragma once
// The balance pages of the channels: an input's lowest and highest reading,
// a relay's operating seconds, a flow input's highest flow and total volume,
// a pressure or humidity input's minimum and maximum, each reset after a
// confirmation. One relay page and one input page serve every channel: their
// rows are written for relay R1 and input S1 and are copied into RAM with
// the value ids moved to the chosen channel's group.
#include <cstdint>

#include "menu/Menu_Model.h"

// What each reset writes: no time, no reading (9999), no humidity (-1).
inline constexpr uint32_t MENU_BILANZ_RESET_RELAIS = 0;
inline constexpr uint32_t MENU_BILANZ_RESET_SENSOR = 9999;
inline constexpr uint32_t MENU_BILANZ_RESET_DRUCK = 9999;
inline constexpr uint32_t MENU_BILANZ_RESET_LUFTFEUCHTIGKEIT = 0xFFFFFFFFu;

// The difference between the chosen channel's first value id and that of
// the template channel (0 when the channel has no value group).
int16_t Menu_Bilanz_GetVerschiebung();
// Chooses input n or relay n for the template pages.
void Menu_Bilanz_WaehleSensor(int32_t n);
void Menu_Bilanz_WaehleRelais(int32_t n);
// The relay number a row's parameter holds: a relay number as it is, an
// actuator number (the solar relays) by the relay of that actuator.
int32_t Menu_Bilanz_RelaisDerZeile(const MenuItem* item);

// Show actions of the rows not in the action table (the measured values
// page builds them).
void Menu_ShowSensorDruckBilanzwerte(const MenuItem* item);
void Menu_ShowSensorLuftfeuchtigkeitBilanzwerte(const MenuItem* item);

int32_t Menu_BilanzwerteSensor_Screen(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_BilanzwerteRelais_Screen(uint16_t code, uint16_t param, uint32_t value);
