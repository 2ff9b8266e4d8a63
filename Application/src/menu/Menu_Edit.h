#pragma once
// The edit dialog's position: the digit being edited, -1 while no edit runs.
// Print functions read it in edit form (print mode bit 4).
#include <cstdint>

#include "Values_Directory.h"

int32_t Menu_GetEditPosition();
// Set by the edit dialog as it moves from digit to digit (-1 when it closes).
void Menu_SetEditPosition(int32_t position);

// On-change callbacks of the actuator selection's working values: each
// writes the selection into the stored records of the actuator being edited,
// its relay and its output.
#define MENU_AKTORAUSWAHL_RUECKRUF(word) \
  void Menu_OnChange_AktorAuswahl_##word(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue)
MENU_AKTORAUSWAHL_RUECKRUF(Modus);
MENU_AKTORAUSWAHL_RUECKRUF(ORelais);
MENU_AKTORAUSWAHL_RUECKRUF(RelaisNr);
MENU_AKTORAUSWAHL_RUECKRUF(OAusgang);
MENU_AKTORAUSWAHL_RUECKRUF(AusgangNr);
MENU_AKTORAUSWAHL_RUECKRUF(Signal);
MENU_AKTORAUSWAHL_RUECKRUF(Profil);
MENU_AKTORAUSWAHL_RUECKRUF(ODrehzahl);
MENU_AKTORAUSWAHL_RUECKRUF(MinDrehzahl);
MENU_AKTORAUSWAHL_RUECKRUF(MaxDrehzahl);
MENU_AKTORAUSWAHL_RUECKRUF(OAdapter);
MENU_AKTORAUSWAHL_RUECKRUF(OInvertiert);
MENU_AKTORAUSWAHL_RUECKRUF(OBlockierschutz);
MENU_AKTORAUSWAHL_RUECKRUF(AnforderungNr);
MENU_AKTORAUSWAHL_RUECKRUF(Handbetrieb);
