#pragma once
// The hand-written menu commands: create, save and delete of the optional
// functions, heating circuits and heat meters, the reset to defaults, value
// resets with confirmation, the SD-card requests, jumps through a value, the
// edit dispatcher that opens the edit screen fitting a value (with the rules
// of which access level may edit what), and the item conditions of the
// object menus.
#include <cstdint>

#include "Values_Directory.h"
#include "menu/Menu_Aktorzuordnung.h"
#include "menu/Menu_Auswahl.h"
#include "menu/Menu_Sonderseiten.h"

struct MenuItem;
struct Umgebung;

// The first object of the display environment with the key's class and
// display number in the block group; 0 when there is none.
int32_t Menu_FindWfObject(uint8_t group, int32_t key);
// Up to 10 times: while menu a or b is shown or on the stack, returns from
// the top menu without its return callback.
void Menu_LeaveMenus(uint16_t menuA, uint16_t menuB);
// Whether the access level lets the value be edited (the first half of the
// edit dispatcher).
int32_t Menu_IsEditAllowed(uint16_t valueId);
// What the sensor list of a sensor reference of this kind offers: the inputs
// with a capability of the mask (0: the kind is no sensor reference), and in
// mode 1 only the pulse inputs.
struct SensorAuswahlFilter {
  uint16_t maske;
  int32_t modus;
};
SensorAuswahlFilter Menu_SensorAuswahlFilter(uint16_t kind);

