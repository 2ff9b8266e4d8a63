#pragma once
// The system optional functions Anlage_Wf1 .. Anlage_Wf16: up to sixteen
// plant functions of eleven types, each one block object of block group 3
// whose class is its type. Slots, registration, the hooks all types share,
// the sorted list and the queries of the menus and the heating.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "regelung/Regelung_WfSlots.h"

inline constexpr int ANLAGE_WF_ANZAHL = 16;
inline constexpr int8_t ANLAGE_WF_GRUPPE = 3;
inline constexpr int ANLAGE_WF_DATEN = 40;  // bytes of instance data per slot

// Types (classes) of the system optional functions.
enum : uint8_t {
  ANLAGE_WF_PARALLELRELAIS = 1,
  ANLAGE_WF_MISCHER = 2,
  ANLAGE_WF_BOILERLADUNG = 3,
  ANLAGE_WF_FEHLERRELAIS = 4,
  ANLAGE_WF_WAERMEAUSTAUSCH = 5,
  ANLAGE_WF_FESTSTOFFKESSEL = 6,
  ANLAGE_WF_ZIRKULATION_ALT = 7,  // no longer offered
  ANLAGE_WF_RUECKLAUFANHEBUNG = 8,
  ANLAGE_WF_FUNKTIONSBLOCK = 9,
  ANLAGE_WF_STRAHLUNGSSCHALTER = 10,
  ANLAGE_WF_RLBEIMISCHUNG = 11,
  ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG = 12,
};

// One slot: its value-model node, its instance data (a type tag and the
// type's 40 bytes), the sorted-list entry of the same number and the ids of
// its name values. Entry 0 is empty.
using AnlageWfSlot = RegelungWfSlot<Anlage_WfRecord>;

const AnlageWfSlot* Anlage_GetWf(int32_t n);
Anlage_WfTeilA* Anlage_WfParameter(int32_t n);
Anlage_WfTeilRam* Anlage_WfLive(int32_t n);

void Anlage_RegisterWfTypes(Umgebung* env);
void Anlage_RefreshWfList(Umgebung* env);

// Shared hooks.
const Anlage_WfRecord* Anlage_InitWfSlot(Umgebung* env, const BlockKontext* kontext);
const Anlage_WfRecord* Anlage_ResetWfSlot(Umgebung* env, const BlockKontext* kontext);
void Anlage_OnWfDeleted(Umgebung* env, const BlockKontext* kontext);
void* Anlage_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext);

// Queries.
int32_t Anlage_HasFreeWf();
int32_t Anlage_IsFeststoffkesselVorhanden();
int32_t Anlage_IsFeststoffkesselAktiv(const void* unbenutzt, int32_t maske);

// Menu and status-menu base of a type; 0xFFFF for a type without menus.
uint16_t Anlage_WfMenuBasis(int klasse);
uint16_t Anlage_WfStatusMenuBasis(int klasse);
