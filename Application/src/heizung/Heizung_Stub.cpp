// Stand-ins for the heating relay functions' activation callbacks until the
// heating functions are built: they create and delete the functions' block
// objects, whose classes the heating blocks define.
#include "heizung/Heizung_Rueckrufe.h"

#define HEIZUNG_STUB(name) \
  HEIZUNG_RUECKRUF(name) { (void)id, (void)record, (void)oldValue, (void)newValue; }
HEIZUNG_STUB(Heizung_RelaisAnforderung1_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisAnforderung2_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisPumpe1_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisPumpe2_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisVentil1_Aktiviert_Modus_OnChange)
HEIZUNG_STUB(Heizung_RelaisVentil2_Aktiviert_Modus_OnChange)
#undef HEIZUNG_STUB
