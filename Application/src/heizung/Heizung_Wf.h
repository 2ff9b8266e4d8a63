#pragma once
// The heating optional functions Heizung_Wf1 .. Heizung_Wf16: up to sixteen
// hot-water functions of four types (thermal disinfection, thermal hot-water
// heating, hot-water pre-heating, circulation), each one block object of
// block group 5 whose class is its type. Slots, registration, the hooks all
// types share (create step, reset, instance data, switch-off test), the
// sorted list and the queries of the menus and the heating circuits.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "regelung/Regelung_WfSlots.h"

inline constexpr int HEIZUNG_WF_ANZAHL = 16;
inline constexpr int8_t HEIZUNG_WF_GRUPPE = 5;
inline constexpr int HEIZUNG_WF_TYPEN = 4;
inline constexpr int HEIZUNG_WF_DATEN = 24;  // bytes of instance data per slot

// Types (classes) of the heating optional functions.
inline constexpr uint8_t HEIZUNG_WF_THDESINFEKTION = 1;
inline constexpr uint8_t HEIZUNG_WF_THBWERWAERMUNG = 2;
inline constexpr uint8_t HEIZUNG_WF_BWVORERWAERMUNG = 3;
inline constexpr uint8_t HEIZUNG_WF_ZIRKULATION = 4;

// Actuator-function and input-function ids of the types.
inline constexpr uint8_t HEIZUNG_WF_ID_DESINFEKTION_ANFORDERUNG = 33;
inline constexpr uint8_t HEIZUNG_WF_ID_DESINFEKTION_UMWAELZPUMPE = 34;
inline constexpr uint8_t HEIZUNG_WF_ID_BW_ANFORDERUNG = 35;
inline constexpr uint8_t HEIZUNG_WF_ID_BW_LADEPUMPE = 36;
inline constexpr uint8_t HEIZUNG_WF_ID_VORERWAERMUNG_PUMPE = 37;
inline constexpr uint8_t HEIZUNG_WF_ID_VORERWAERMUNG_VENTIL = 38;
inline constexpr uint8_t HEIZUNG_WF_ID_ZIRKULATION_PUMPE = 66;
inline constexpr uint8_t HEIZUNG_WF_ID_BW_TEMPERATUR = 60;
inline constexpr uint8_t HEIZUNG_WF_ID_DESINFEKTION_TEMPERATUR = 61;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_DESINFEKTION = 41;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_BW_S1 = 42;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_BW_S2 = 43;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_BW_MANUELL = 68;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_VORERWAERMUNG = 44;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_VORERWAERMUNG_DURCHFLUSS = 45;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_VORERWAERMUNG_QUELLE = 46;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_VORERWAERMUNG_SENKE = 47;
inline constexpr uint8_t HEIZUNG_WF_EINGANG_ZIRKULATION = 71;

// Reasons shown beside the status (Status_Anzeige) that the shared
// switch-off test and the week timer give.
inline constexpr int8_t HEIZUNG_WF_GRUND_KEINER = 0;
inline constexpr int8_t HEIZUNG_WF_GRUND_DEAKTIVIERT = 6;
inline constexpr int8_t HEIZUNG_WF_GRUND_TIMER = 11;
inline constexpr int8_t HEIZUNG_WF_GRUND_URLAUB = 13;
inline constexpr int8_t HEIZUNG_WF_GRUND_BAS_AUS = 30;

// One slot: its value-model node, its instance data (a type tag and the
// type's 24 bytes), the sorted-list entry of the same number and the ids of
// its name values. Entry 0 is empty.
using HeizungWfSlot = RegelungWfSlot<HeizungWfRecord>;

const HeizungWfSlot* Heizung_GetWf(int32_t n);
HeizungWfTeilA* Heizung_WfParameter(int32_t n);
HeizungWfTeilRam* Heizung_WfLive(int32_t n);

void Heizung_RegisterWfTypes(Umgebung* env);
void Heizung_RefreshWfList(Umgebung* env);

// Shared hooks. The create step resets the slot and marks it new with the
// class and instance of the context; the reset releases the slot's actuators
// and week timer and puts its records back to the defaults.
HeizungWfTeilA* Heizung_InitWfSlot(Umgebung* env, const BlockKontext* kontext);
const HeizungWfRecord* Heizung_ResetWfSlot(Umgebung* env, const BlockKontext* kontext);
void Heizung_OnWfDeleted(Umgebung* env, const BlockKontext* kontext);
void* Heizung_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext);

// The switch-off test the types share: on or off with the reason (0 none,
// 6 not activated, 13 holiday, 30 operating-mode switch at "Aus").
struct HeizungWfFreigabe {
  bool ein;
  int8_t grund;
};
HeizungWfFreigabe Heizung_WfFreigabe(Umgebung* env, const HeizungWfTeilA* p);

// Queries.
int32_t Heizung_HasFreeWf();
// 1 while a thermal hot-water heating is active (status 10).
int32_t Heizung_IsThBwErwaermungAktiv();
int32_t Heizung_IsWarmwasserBereitungAktiv();

// Menu and status-menu base of a type; 0xFFFF for no type.
uint16_t Heizung_WfMenuBasis(int klasse);
uint16_t Heizung_WfStatusMenuBasis(int klasse);
