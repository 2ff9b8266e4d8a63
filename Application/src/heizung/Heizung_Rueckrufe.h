#pragma once
// On-change callbacks of the heating settings that the value rules install:
// the relay functions' activation, relay and output numbers, the abort
// option of thermal disinfection and the heating circuits' operating mode.
#include <cstdint>

#include "Values_Directory.h"

#define HEIZUNG_RUECKRUF(name) \
  void name(ValueId id, const ValueRecord* record, int32_t oldValue, int32_t newValue)

// Relay functions: a change of the activation creates or deletes the
// function's block object; a change of a heat request's relay or output
// resets the settings of the relays or outputs involved.
HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung1_Aktiviert_Modus_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung2_Aktiviert_Modus_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung1_Relais1_Nr_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung2_Relais1_Nr_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung1_Ausgang1_Nr_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisAnforderung2_Ausgang1_Nr_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisPumpe1_Aktiviert_Modus_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisPumpe2_Aktiviert_Modus_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisVentil1_Aktiviert_Modus_OnChange);
HEIZUNG_RUECKRUF(Heizung_RelaisVentil2_Aktiviert_Modus_OnChange);

// Thermal disinfection of heating optional function N: switching the abort
// option on brings the abort time into the limits the option puts in force.
#define HEIZUNG_WF_RUECKRUF(n) HEIZUNG_RUECKRUF(Heizung_Wf##n##_ThDesinfektion_OAbbruch_OnChange)
HEIZUNG_WF_RUECKRUF(1);
HEIZUNG_WF_RUECKRUF(2);
HEIZUNG_WF_RUECKRUF(3);
HEIZUNG_WF_RUECKRUF(4);
HEIZUNG_WF_RUECKRUF(5);
HEIZUNG_WF_RUECKRUF(6);
HEIZUNG_WF_RUECKRUF(7);
HEIZUNG_WF_RUECKRUF(8);
HEIZUNG_WF_RUECKRUF(9);
HEIZUNG_WF_RUECKRUF(10);
HEIZUNG_WF_RUECKRUF(11);
HEIZUNG_WF_RUECKRUF(12);
HEIZUNG_WF_RUECKRUF(13);
HEIZUNG_WF_RUECKRUF(14);
HEIZUNG_WF_RUECKRUF(15);
HEIZUNG_WF_RUECKRUF(16);
#undef HEIZUNG_WF_RUECKRUF

// Heating circuit N's operating mode: holiday mode chosen while no holiday
// days are set asks the display for them (holiday event 0x1113).
#define HEIZUNG_HK_RUECKRUF(n) HEIZUNG_RUECKRUF(Heizung_Heizkreis##n##_Betriebsart_OnChange)
HEIZUNG_HK_RUECKRUF(1);
HEIZUNG_HK_RUECKRUF(2);
HEIZUNG_HK_RUECKRUF(3);
HEIZUNG_HK_RUECKRUF(4);
HEIZUNG_HK_RUECKRUF(5);
HEIZUNG_HK_RUECKRUF(6);
HEIZUNG_HK_RUECKRUF(7);
#undef HEIZUNG_HK_RUECKRUF
