/*
 * Holds the type table of the system optional functions and ties it to the slot engine
 * RegelungWf::Familie. AnlageWfArt hands the engine this family's constants, record access and
 * clean-up, and many of the public functions only forward to the resulting Slots. Creation runs in
 * two steps that both read the table: Anlage_WfErzeugenErlaubt compares the free relays with the
 * type's need, then Anlage_WfErzeugt sets up the slot and assigns the relays. The solid-fuel
 * boiler queries scan the slots for objects of that one type.
 */
#include "heizung/Anlage_Wf.h"

#include "heizung/Anlage_WfTyp.h"

#include "heizung/Heizung_Bausteine.h"
#include "heizung/Parallelrelais.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Wsu.h"

namespace {

using HeizungBaustein::SetzeByte;
using HeizungBaustein::SetzeWort;

// The types, indexed by class: the class unit (none for class 7, a type no
// longer offered), the settings and status menus of slot 1, the
// actuator-function ids of Relais1..3 (0 none), the free relays the type
// needs and whether virtual relays count.
struct TypEintrag {
  const AnlageWfKlasse* einheit;
  uint16_t menu;
  uint16_t statusMenu;
  uint8_t relaisIds[3];
  uint8_t freieRelais;
  uint8_t virtuelleZaehlen;
};

// The position of a row is its class number, so the empty rows 0 and 7 must stay in place. The
// count of free relays may be lower than the number of ids: row 6 names three relay functions but
// allows creation with one free relay.
constexpr TypEintrag kTypen[13] = {
    {nullptr, 0xFFFF, 0xFFFF, {0, 0, 0}, 0, 0},
    {&Anlage_ParallelrelaisKlasse, 84, 646, {19, 0, 0}, 1, 0},
    {&Anlage_MischerKlasse, 68, 630, {21, 20, 0}, 2, 0},
    {&Anlage_BoilerladungKlasse, 4, 566, {22, 0, 0}, 1, 0},
    {&Anlage_FehlerrelaisKlasse, 20, 582, {23, 0, 0}, 1, 0},
    {&Anlage_WaermeaustauschKlasse, 164, 726, {24, 0, 0}, 1, 0},
    {&Anlage_FeststoffkesselKlasse, 36, 598, {25, 62, 63}, 1, 0},
    {nullptr, 0xFFFF, 0xFFFF, {0, 0, 0}, 0, 0},
    {&Anlage_RuecklaufanhebungKlasse, 116, 678, {27, 0, 0}, 1, 0},
    {&Anlage_FunktionsblockKlasse, 52, 614, {28, 0, 0}, 1, 0},
    {&Anlage_StrahlungsschalterKlasse, 132, 694, {29, 0, 0}, 1, 1},
    {&Anlage_RLBeimischungKlasse, 100, 662, {30, 31, 0}, 2, 1},
    {&Anlage_VolumenstromueberwachungKlasse, 148, 710, {0, 0, 0}, 0, 0},
};

// The range test comes first so that the table is not read outside its 13 rows; class 7 passes it
// and is then turned down for its missing unit.
bool KlasseGueltig(int klasse) { return klasse >= 1 && klasse <= 12 && kTypen[klasse].einheit != nullptr; }

// The system family for the slot engine.
struct AnlageWfArt : RegelungWf::Art<Anlage_WfRecord, Anlage_WfTeilA, Anlage_WfTeilRam, AnlageWfSlot,
                                       Anlage_Wf_DescriptorOf, Anlage_Wf_TeilA, Anlage_Wf_TeilRam> {
  static constexpr int8_t GRUPPE = ANLAGE_WF_GRUPPE;
  static constexpr int ANZAHL = ANLAGE_WF_ANZAHL;
  static constexpr int KLASSEN = 12;
  static constexpr int DATEN = ANLAGE_WF_DATEN;
  static constexpr RegelungWfNamen NAMEN = {"Anlage_SortierteWf%d_Name", "Anlage_SortierteWf%d_Status",
                                            "Anlage_SortierteWf%d_MenuId", "Anlage_SortierteWf%d_StatusMenuId",
                                            "Anlage_Wf%d_Name"};
  static constexpr ValueId NEUE_WF_NAME = ValueId_Anlage_NeueWfTypeParallelrelais_Name;
  // Class 7 is left out because its table row has no unit to register.
  static constexpr uint8_t REGISTRIERUNG[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  static constexpr bool PRIORITAETEN = false;
  static constexpr uint8_t NEU_BIT = Anlage_Wf_NeueFunktion_Bit;

  static uint8_t* Optionen(TeilA* p) { return &p->Optionen1; }
  // An invalid class yields an empty descriptor pair instead of a read through a null unit.
  static RegelungWfKlasse Einheit(uint8_t klasse) {
    return KlasseGueltig(klasse) ? *kTypen[klasse].einheit : RegelungWfKlasse{};
  }
  // There is no limit per type: a single type may fill all 16 slots.
  static int8_t MaxObjekte(const Umgebung*, uint8_t) { return ANZAHL; }
  // Only the circulation type no longer offered frees its slot.
  static bool Verworfen(int8_t typ) { return typ == ANLAGE_WF_ZIRKULATION_ALT; }
  static void Freigeben(Umgebung* env, TeilA* p) {
    // Relay 3 is not released here: nothing binds it any more, so the
    // actuator ageing frees it.
    if (p->Relais1_Nr != 0) Aktor_Release(env, p->Relais1_Nr);
    if (p->Relais2_Nr != 0) Aktor_Release(env, p->Relais2_Nr);
    if (p->SchaltuhrNr != 0) Wsu_Free(p->SchaltuhrNr);
  }
  static constexpr auto Menus = RegelungWf::MenusJeSlot<Anlage_WfMenuBasis, Anlage_WfStatusMenuBasis>;
};
using Slots = RegelungWf::Familie<AnlageWfArt>;

// Counts the relays that pass the presence query; those of type 7 count only when virtuelle is
// set.
int FreieRelais(const Umgebung* env, bool virtuelle) {
  int frei = 0;
  for (int r = 1; r <= TCC_MAX_RELAIS; ++r) {
    if (!Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 0, 1)) continue;
    if (!virtuelle && Tcc_GetRelaisTyp(env, static_cast<int8_t>(r)) == 7) continue;
    ++frei;
  }
  return frei;
}

// Points into the parameter record, so writing through the pair changes the stored relay settings.
struct RelaisPaar {
  int16_t* funktion;
  int8_t* nr;
};

// Takes k from 0 to 2, matching the order of relaisIds; any value other than 0 or 1 selects the
// third relay.
RelaisPaar Relais(Anlage_WfTeilA* p, int k) {
  switch (k) {
    case 0: return {&p->Relais1_Funktion, &p->Relais1_Nr};
    case 1: return {&p->Relais2_Funktion, &p->Relais2_Nr};
    default: return {&p->Relais3_Funktion, &p->Relais3_Nr};
  }
}

}  // namespace

// A mixer (class 2) needs two free relays, so with one left 1 >= 2 fails and the answer is 0. An
// invalid class is refused before the table is read.
uint8_t Anlage_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext) {
  if (!KlasseGueltig(kontext->klasse)) return 0;
  const TypEintrag& t = kTypen[kontext->klasse];
  return FreieRelais(env, t.virtuelleZaehlen != 0) >= t.freieRelais ? 1 : 0;
}

// The slot has to be set up first, since the relay functions and numbers are written into its
// parameter record. For class 2 the ids {21, 20, 0} give Relais1 function id 21 and Relais2 id 20,
// while Relais3 stays as the slot setup left it.
Anlage_WfTeilA* Anlage_WfErzeugt(Umgebung* env, const BlockKontext* kontext) {
  Anlage_WfTeilA* p = Anlage_Wf_TeilA(Anlage_InitWfSlot(env, kontext));
  if (p == nullptr || !KlasseGueltig(kontext->klasse)) return p;
  for (int k = 0; k < 3; ++k) {
    const uint8_t id = kTypen[kontext->klasse].relaisIds[k];
    if (id == 0) continue;
    // The instance is part of the function, which keeps the relay functions of two objects of the
    // same class apart.
    const uint16_t f = Tcc_ErzeugeAktorFunktion(id, kontext->instanz);
    RelaisPaar r = Relais(p, k);
    SetzeWort(r.funktion, f);
    SetzeByte(r.nr, Aktor_AssignFreeRelais(env, f, 0, 0));
  }
  return p;
}

const AnlageWfSlot* Anlage_GetWf(int32_t n) { return Slots::Get(n); }
Anlage_WfTeilA* Anlage_WfParameter(int32_t n) { return Slots::Parameter(n); }
Anlage_WfTeilRam* Anlage_WfLive(int32_t n) { return Slots::Live(n); }

// Classes 0 and 7 are within the range and get their 0xFFFF from the table itself; the explicit
// 0xFFFF covers numbers outside it.
uint16_t Anlage_WfMenuBasis(int klasse) { return klasse >= 0 && klasse <= 12 ? kTypen[klasse].menu : 0xFFFF; }
uint16_t Anlage_WfStatusMenuBasis(int klasse) {
  return klasse >= 0 && klasse <= 12 ? kTypen[klasse].statusMenu : 0xFFFF;
}

void Anlage_RegisterWfTypes(Umgebung* env) { Slots::Registriere(env); }
void Anlage_RefreshWfList(Umgebung* env) { Slots::Aktualisiere(env); }

const Anlage_WfRecord* Anlage_ResetWfSlot(Umgebung* env, const BlockKontext* kontext) {
  return Slots::Zuruecksetzen(env, kontext);
}
const Anlage_WfRecord* Anlage_InitWfSlot(Umgebung* env, const BlockKontext* kontext) {
  return Slots::Anlegen(env, kontext);
}
void Anlage_OnWfDeleted(Umgebung* env, const BlockKontext* kontext) { Slots::Geloescht(env, kontext); }
void* Anlage_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  return Slots::InstanzDaten(env, kontext);
}
int32_t Anlage_HasFreeWf() { return Slots::HatFreien(); }

// Looks at the stored type only, so a boiler function that is disabled or idle counts as well.
int32_t Anlage_IsFeststoffkesselVorhanden() {
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    const Anlage_WfTeilA* p = Anlage_WfParameter(n);
    if (p != nullptr && p->Type == ANLAGE_WF_FESTSTOFFKESSEL) return 1;
  }
  return 0;
}

// Bit Nr - 1 of maske selects a boiler by its Nr, not by its slot: Nr 3 is tested with 1 << 2,
// which is 4. One selected boiler with status on is enough for 1.
int32_t Anlage_IsFeststoffkesselAktiv(const void*, int32_t maske) {
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    const Anlage_WfTeilA* p = Anlage_WfParameter(n);
    const Anlage_WfTeilRam* live = Anlage_WfLive(n);
    // Limiting Nr to 1..31 keeps the shift between 0 and 30, so it is never negative and does not
    // reach the sign bit.
    if (p == nullptr || p->Type != ANLAGE_WF_FESTSTOFFKESSEL || p->Nr < 1 || p->Nr > 31) continue;
    if ((maske & (1 << (p->Nr - 1))) != 0 && live->Status == HeizungBaustein::STATUS_EIN) return 1;
  }
  return 0;
}
