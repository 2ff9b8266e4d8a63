#pragma once
// The info status pictures: the installation drawn as two schematic
// pictures in place of text rows. Picture 1 shows the solar part (store and
// collector temperatures, the collector pump, the first heating circuit's
// flow), picture 2 the heat requests (demand relays with their counts, the
// pumps of heating circuits 1 and 2, the circulation). The selected row
// decides the picture; they alternate by themselves every ten ticks and
// running pumps blink their rotor mark.
#include <cstdint>

#include "Values_Directory.h"

// Limits of a temperature shown in the pictures.
enum MenuInfoBildGrenzen : uint8_t {
  MENU_INFOBILD_SPEICHER,    // stores and circuits: 0..99 °C, 32..210 °F
  MENU_INFOBILD_KOLLEKTOR,   // collectors: -40..260 °C, -40..500 °F
  MENU_INFOBILD_VORLAUF,     // circuit flow in picture 1: -40..99 °C, -40..210 °F
};

// Appends the temperature of the value (tenths in the selected unit) as a
// whole number held to the limits, or "--" for a reading outside
// -888.7..888.7 (a sensor fault); flag 4 asks for the number.
void Menu_InfoBild_AppendTemperatur(ValueId id, uint32_t flags, int32_t low, int32_t high);
// The same with the limits of a use in the selected unit.
void Menu_InfoBild_AppendTemperaturFuer(ValueId id, MenuInfoBildGrenzen grenzen);

// What the pictures found: computed on a draw when the cache is not valid.
struct MenuInfoBildFlags {
  uint8_t speicherAktiv;
  uint8_t zirkulationVorhanden;
  uint8_t zirkulationLaeuft;
  uint8_t anforderung1Vorhanden;
  uint8_t anforderung1Aktiv;
  uint8_t anforderung2Vorhanden;
  uint8_t anforderung2Aktiv;
  uint8_t heizkreis1Vorhanden;
  uint8_t heizkreis1Fordert;
  uint8_t heizkreis2Vorhanden;
  uint8_t heizkreis2Fordert;
};
const MenuInfoBildFlags* Menu_InfoBild_GetFlags();
uint32_t Menu_InfoBild_GetBlink();

int32_t Menu_InfoBild_Screen(uint16_t code, uint16_t param, uint32_t value);
