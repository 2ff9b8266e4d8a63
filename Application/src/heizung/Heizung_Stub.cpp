// Stand-ins for the heating relay functions' callbacks until the heating
// functions are built: they create and delete block objects and reset relay
// and output settings, which needs the heating blocks.
#include "heizung/Heizung_Rueckrufe.h"

#define HEIZUNG_STUB(name) \
  HEIZUNG_RUECKRUF(name) { (void)id, (void)record, (void)oldValue, (void)newValue; }
HEIZUNG_STUB(Heizung_RelaisAnforderung1_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisAnforderung2_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisAnforderung1_Relais1_Nr_OnChange)
HEIZUNG_STUB(Heizung_RelaisAnforderung2_Relais1_Nr_OnChange)
HEIZUNG_STUB(Heizung_RelaisAnforderung1_Ausgang1_Nr_OnChange)
HEIZUNG_STUB(Heizung_RelaisAnforderung2_Ausgang1_Nr_OnChange)
HEIZUNG_STUB(Heizung_RelaisPumpe1_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisPumpe2_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisVentil1_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisVentil2_Aktiviert_Modus_OnChange)
#undef HEIZUNG_STUB
