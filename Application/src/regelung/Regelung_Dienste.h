#pragma once
// What the control cycle and the reconfiguration call of the other parts of
// the application: measurement, request tables, actuator registry, the
// cycle's statistics and messages, the production test, the block-group
// registrars of the solar and heating control, the display and the bus.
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



// Solar control.
#include "solar/Solar.h"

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
void Anzeige_CopyUmgebung(const Umgebung* env);
void Menu_PostTick();
int32_t Menu_Jump(uint16_t menuId);
void Menu_Back();
uint16_t Menu_GetCurrentMenuId();
int Menu_IsOnStack(uint16_t menuId);
// Idle ticks of the menu since the last key.
int32_t Menu_GetIdleTicks();

// Bus: one sending pass per control cycle.
int32_t Bus_StartSendRound(int flag);
