#pragma once
// What the control cycle and the reconfiguration call of the other parts of
// the application: measurement, request tables, actuator registry, the
// cycle's statistics and messages, the production test, the block-group
// registrars of the solar and heating control, the display and the bus.
#include <cstdint>

#include "TccBloecke.h"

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

// The function-block unit of the system optional functions, which the solar
// holiday function's excess-heat dissipation runs too: its frame (defaults all
// 0, enabled 1), its instance data and its process.
struct FunktionsblockParameter {
  uint16_t eingangFunktion[5];  // thermostat 1, thermostat 2, difference 1 and 2, volume flow
  uint16_t relaisFunktion;
  uint16_t aktorFunktion;
  uint8_t aktiviert;
  uint8_t optionen[5];  // thermostat 1, thermostat 2, difference, reference, volume flow
  uint8_t bezugModus;   // 0 all on, 1 any on, 2 not all on, 3 none on
  uint8_t bezugRelais[5];
  uint8_t bezugAusgang[5];
  int16_t thermostat1Ein;
  int16_t thermostat1Aus;
  int16_t thermostat2Ein;
  int16_t thermostat2Aus;
  int16_t dTEin;
  int16_t dTAus;
  int16_t dTSoll;
  int16_t anstieg;
  int16_t minDrehzahl;
  uint16_t volumenstromEin;
  uint16_t volumenstromAus;
  uint8_t wochenschaltuhrStatus;  // 6 not in use, 9 off, 10 on
  const uint8_t* programm;
  uint32_t programmLaenge;
  uint8_t status;
  uint8_t relaisStatus;
  uint8_t teilStatus[6];  // thermostat 1, thermostat 2, difference, timer, reference, volume flow
};
struct FunktionsblockDaten {
  uint8_t thermostat1;
  uint8_t thermostat2;
  uint8_t differenz;
  uint8_t volumenstrom;
  uint16_t drehzahl;
};
int32_t Anlage_Funktionsblock_Verarbeite(Umgebung* env, const BlockKontext* k);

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
