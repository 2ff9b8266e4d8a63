// Stand-ins of the actuator-selection callbacks until that screen is built.
#include "menu/Menu_Edit.h"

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
