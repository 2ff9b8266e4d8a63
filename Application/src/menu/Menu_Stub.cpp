// Stand-in for the menu engine's edit dialog until it is built: the digit
// position being edited, which print functions read in edit form.
#include "menu/Menu_Edit.h"

namespace {
int32_t editPosition = -1;
}

int32_t Menu_GetEditPosition() { return editPosition; }

void Menu_SetEditPosition(int32_t position) { editPosition = position; }

// The actuator-selection screens are not built yet: their callbacks apply nothing.
#define MENU_AKTORAUSWAHL_STUB(word) \
  MENU_AKTORAUSWAHL_RUECKRUF(word) { (void)id, (void)record, (void)oldValue, (void)newValue; }
MENU_AKTORAUSWAHL_STUB(Modus)
MENU_AKTORAUSWAHL_STUB(ORelais)
MENU_AKTORAUSWAHL_STUB(RelaisNr)
MENU_AKTORAUSWAHL_STUB(OAusgang)
MENU_AKTORAUSWAHL_STUB(AusgangNr)
MENU_AKTORAUSWAHL_STUB(Signal)
MENU_AKTORAUSWAHL_STUB(Profil)
MENU_AKTORAUSWAHL_STUB(ODrehzahl)
MENU_AKTORAUSWAHL_STUB(MinDrehzahl)
MENU_AKTORAUSWAHL_STUB(MaxDrehzahl)
MENU_AKTORAUSWAHL_STUB(OAdapter)
MENU_AKTORAUSWAHL_STUB(OInvertiert)
MENU_AKTORAUSWAHL_STUB(OBlockierschutz)
MENU_AKTORAUSWAHL_STUB(AnforderungNr)
MENU_AKTORAUSWAHL_STUB(Handbetrieb)
#undef MENU_AKTORAUSWAHL_STUB
