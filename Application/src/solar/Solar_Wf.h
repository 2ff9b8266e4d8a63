#pragma once
// The solar optional functions Solar_Wf1 .. Solar_Wf16: up to sixteen
// functions of fourteen types, each one block object of block group 2 whose
// class is its type. Slots, the per-instance records of the types with fewer
// than sixteen instances, the type table, the hooks all types share, the
// registration and the sorted list the menus show.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "regelung/Regelung_WfSlots.h"
#include "solar/Solar.h"

inline constexpr int SOLAR_WF_ANZAHL = 16;
inline constexpr int8_t SOLAR_WF_GRUPPE = 2;
inline constexpr int SOLAR_WF_TYPEN = 14;
inline constexpr int SOLAR_WF_DATEN = 16;  // bytes of a slot's data area

// Types (classes of group 2).
enum : uint8_t {
  SOLAR_WF_FREI = 0,
  SOLAR_WF_ROEHRENKOLLEKTOR = 1,
  SOLAR_WF_BYPASS = 2,
  SOLAR_WF_KTBYPASS = 3,
  SOLAR_WF_ZIELTEMPERATUR = 4,
  SOLAR_WF_FROSTSCHUTZ = 5,
  SOLAR_WF_NHUNTERDRUECKUNG = 6,
  SOLAR_WF_PARALLELRELAIS = 7,
  SOLAR_WF_BEREITSCHAFT = 8,
  SOLAR_WF_EXTWT = 9,
  SOLAR_WF_DRAINBACK = 10,
  SOLAR_WF_ZWILLINGSPUMPE = 11,
  SOLAR_WF_UEBERWAERME = 12,
  SOLAR_WF_VOLUMENSTROMUEBERWACHUNG = 13,
  SOLAR_WF_DRUCKUEBERWACHUNG = 14,
};

// One slot: its value node (parameter block in settings block A, live block
// in RAM), its class tag and 16-byte data area, and the ids of its own name
// and of the sorted-list entry of the same number. Entry 0 is empty.
struct SolarWfSlot : RegelungWfSlot<Solar_WfRecord> {
  uint32_t ids;  // ValueId of Solar_Wf<n>_Name low, of Solar_SortierteWf<n>_Name high
};

// The parameter records of instance k of the types with up to three instances.
struct SolarWfTypParams {
  const Solar_Wf_BypassRecord* bypass;
  const Solar_Wf_FrostschutzRecord* frostschutz;
  const Solar_Wf_RoehrenkollektorRecord* roehrenkollektor;
};

// How many objects a type may have.
enum : uint8_t {
  SOLAR_WF_MAX_FEST = 0,        // the number in the entry
  SOLAR_WF_MAX_KOLLEKTOREN = 1,  // one per collector of the layout
  SOLAR_WF_MAX_SPEICHER = 2,     // one per store of the layout
};

// One row of the type table.
struct SolarWfTyp {
  const char* wort;          // the type's word in value and menu names
  uint8_t maxArt;            // SOLAR_WF_MAX_*
  uint8_t maxFest;           // with SOLAR_WF_MAX_FEST
  uint16_t menuBasis;        // settings menu of index 1
  uint16_t statusMenuBasis;  // status menu of index 1
  uint8_t eigeneInstanz;     // the menu index is the instance (own records), else the slot
  const BlockKlassenBeschreibung* klasse;
  const BlockKlassenBenutzerFunktionen* benutzer;
};
// Row of type 1..14; null otherwise.
const SolarWfTyp* Solar_GetWfTyp(int typ);
// Types in the order of registration (user priorities 0, 1, 2, ...).
extern const uint8_t kSolarWfRegistrierung[SOLAR_WF_TYPEN];

// Slot n; n outside 1..16 gives the empty entry 0.
const SolarWfSlot* Solar_GetWf(int32_t n);
Solar_WfTeilA* Solar_WfParameter(int32_t n);
Solar_WfTeilRam* Solar_WfLive(int32_t n);
SolarWfTypParams Solar_GetWfTypeParams(int32_t k);
const Solar_Wf_ExtWTRecord* Solar_GetWfExtWT(int32_t k);

// Shared hooks of the slots.
const Solar_WfRecord* Solar_ResetWfParameter(Umgebung* env, const BlockKontext* kontext);
const Solar_WfRecord* Solar_InitNeueWf(Umgebung* env, const BlockKontext* kontext);
void Solar_DeleteWfShared(Umgebung* env, const BlockKontext* kontext);
void* Solar_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext);
SolarAustausch* Solar_GetWfAustausch(const Umgebung* env);

// Collectors or stores taken by the objects of a collector- or store-bound
// type (bit k-1), filled by the types' updates and cleared with the exchange
// record at every reconfiguration; null for other types or without user data.
uint8_t* Solar_WfBelegt(const Umgebung* env, int typ);

// Whether a create query's conditions hold for the type's class context:
// a free collector or store, the instance within the layout, a free relay,
// a free actuator record (by the type table).
uint8_t Solar_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext);

int32_t Solar_HasFreeWf();
