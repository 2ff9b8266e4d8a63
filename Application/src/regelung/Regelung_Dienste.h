#pragma once
// What the control cycle and the reconfiguration call of the other parts of
// the application: measurement, request tables, actuator registry, the
// cycle's statistics and messages, the production test, the block-group
// registrars of the solar and heating control, the display and the bus. The
// calls into the areas above the control core are declared here (and in
// Regelung_Anzeige.h), so the core includes none of their headers.
#include <cstdint>

// Measurement, request tables, callback table, actuator registry.
#include "regelung/Aktor_Kanal.h"
#include "regelung/Anlage_WTUmwaelzpumpe.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Messung.h"
#include "regelung/Regelung_Produktionstest.h"
#include "regelung/Regelung_Umgebung.h"


struct Umgebung;


// Ageing of the weekly time-switch pool.
void Wsu_Age();



// Solar control: the exchange record in the state block, block group 1 for
// the system number, its names and its optional functions (group 2).
void Solar_ResetZustand(Umgebung* env);
void Solar_ConfigureSystem(Umgebung* env, int32_t systemId);
void Solar_RefreshKollektorSpeicherNames(Umgebung* env);
void Solar_RegisterWfTypes(Umgebung* env);
void Solar_RefreshWfList(Umgebung* env);
// Whether the configuration can build the solar system number here.
bool Solar_IstSystemIdGueltig(int32_t id);
// Marks the solar control's restart (at start-up).
int Solar_SetNeustartErkannt();

// Heating and system functions.
void Anlage_RegisterWfTypes(Umgebung* env);
void Heizung_RegisterRelaisFunktionen(Umgebung* env);
void Heizung_RegisterHeizkreise(Umgebung* env);
void Heizung_RegisterEstrichtrocknung(Umgebung* env);
void Heizung_RegisterWfTypes(Umgebung* env);
void Wmz_RegisterTypes(Umgebung* env);
void Anlage_RefreshWfList(Umgebung* env);
void Heizung_RefreshRelaisFunktionList(Umgebung* env);
void Heizung_RefreshHeizkreisList(Umgebung* env);
void Heizung_RefreshEstrichtrocknung();
void Heizung_RefreshWfList(Umgebung* env);
void Wmz_RefreshList(Umgebung* env);

// Display and menus.
#include "regelung/Regelung_Anzeige.h"

// Bus: one sending pass per control cycle.
int32_t Bus_StartSendRound(int flag);
