#include "heizung/Anlage_Wf.h"

#include "heizung/Anlage_WfTyp.h"

#include <cstdio>

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "heizung/Heizung_Bausteine.h"
#include "heizung/Parallelrelais.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Wsu.h"

namespace {

using HeizungBaustein::SetzeByte;
using HeizungBaustein::SetzeWort;

// Instance data of the slots: a type tag, three spare bytes, the type's data.
struct alignas(4) WfDaten {
  uint8_t typTag;
  uint8_t reserviert[3];
  uint8_t daten[ANLAGE_WF_DATEN];
};
WfDaten wfDaten[ANLAGE_WF_ANZAHL];

AnlageWfSlot slots[ANLAGE_WF_ANZAHL + 1];
bool slotsBereit;

void BaueSlots() {
  if (slotsBereit) return;
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    AnlageWfSlot& s = slots[n];
    s.knoten = Anlage_Wf_DescriptorOf(n);
    s.typTag = &wfDaten[n - 1].typTag;
    s.daten = wfDaten[n - 1].daten;
    s.sortName = Values_FindInstanceId("Anlage_SortierteWf%d_Name", n);
    s.sortStatus = Values_FindInstanceId("Anlage_SortierteWf%d_Status", n);
    s.sortMenuId = Values_FindInstanceId("Anlage_SortierteWf%d_MenuId", n);
    s.sortStatusMenuId = Values_FindInstanceId("Anlage_SortierteWf%d_StatusMenuId", n);
    s.nameId = Values_FindInstanceId("Anlage_Wf%d_Name", n);
  }
  slotsBereit = true;
}

struct TypEintrag {
  uint16_t menu;
  uint16_t statusMenu;
  uint8_t relaisIds[3];  // actuator-function ids of Relais1..3, 0 none
  uint8_t freieRelais;   // free relays the type needs
  uint8_t virtuelleZaehlen;
};

// Indexed by class; class 7 has no entry.
constexpr TypEintrag kTypen[13] = {
    {0xFFFF, 0xFFFF, {0, 0, 0}, 0, 0},
    {84, 646, {19, 0, 0}, 1, 0},      // Parallelrelais
    {68, 630, {21, 20, 0}, 2, 0},     // Mischer
    {4, 566, {22, 0, 0}, 1, 0},       // Boilerladung
    {20, 582, {23, 0, 0}, 1, 0},      // Fehlerrelais
    {164, 726, {24, 0, 0}, 1, 0},     // Waermeaustausch
    {36, 598, {25, 62, 63}, 1, 0},    // Feststoffkessel
    {0xFFFF, 0xFFFF, {0, 0, 0}, 0, 0},
    {116, 678, {27, 0, 0}, 1, 0},     // Ruecklaufanhebung
    {52, 614, {28, 0, 0}, 1, 0},      // Funktionsblock
    {132, 694, {29, 0, 0}, 1, 1},     // Strahlungsschalter
    {100, 662, {30, 31, 0}, 2, 1},    // RLBeimischung
    {148, 710, {0, 0, 0}, 0, 0},      // Volumenstromueberwachung
};

bool KlasseGueltig(int klasse) { return klasse >= 1 && klasse <= 12 && klasse != ANLAGE_WF_ZIRKULATION_ALT; }

int FreieRelais(const Umgebung* env, bool virtuelle) {
  int frei = 0;
  for (int r = 1; r <= TCC_MAX_RELAIS; ++r) {
    if (!Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 0, 1)) continue;
    if (!virtuelle && Tcc_GetRelaisTyp(env, static_cast<int8_t>(r)) == 7) continue;
    ++frei;
  }
  return frei;
}

struct RelaisPaar {
  int16_t* funktion;
  int8_t* nr;
};

RelaisPaar Relais(Anlage_WfTeilA* p, int k) {
  switch (k) {
    case 0: return {&p->Relais1_Funktion, &p->Relais1_Nr};
    case 1: return {&p->Relais2_Funktion, &p->Relais2_Nr};
    default: return {&p->Relais3_Funktion, &p->Relais3_Nr};
  }
}

constexpr BlockKlassenBenutzerFunktionen kParallelrelais = {
    Anlage_Parallelrelais_CreateQuery,  Anlage_Parallelrelais_Created,
    Anlage_OnWfDeleted,                 Anlage_Parallelrelais_Update,
    Anlage_GetWfInstanzDaten,           Anlage_Parallelrelais_LadeParameter,
    Anlage_Parallelrelais_SpeichereErgebnisse};

// Class unit of each type, indexed by class; class 7 has none.
const AnlageWfKlasse* Klasse(int klasse) {
  static const AnlageWfKlasse parallel = {Anlage_GetParallelrelaisKlasse(), &kParallelrelais};
  switch (klasse) {
    case ANLAGE_WF_PARALLELRELAIS: return &parallel;
    case ANLAGE_WF_MISCHER: return &Anlage_MischerKlasse;
    case ANLAGE_WF_BOILERLADUNG: return &Anlage_BoilerladungKlasse;
    case ANLAGE_WF_FEHLERRELAIS: return &Anlage_FehlerrelaisKlasse;
    case ANLAGE_WF_WAERMEAUSTAUSCH: return &Anlage_WaermeaustauschKlasse;
    case ANLAGE_WF_FESTSTOFFKESSEL: return &Anlage_FeststoffkesselKlasse;
    case ANLAGE_WF_RUECKLAUFANHEBUNG: return &Anlage_RuecklaufanhebungKlasse;
    case ANLAGE_WF_FUNKTIONSBLOCK: return &Anlage_FunktionsblockKlasse;
    case ANLAGE_WF_STRAHLUNGSSCHALTER: return &Anlage_StrahlungsschalterKlasse;
    case ANLAGE_WF_RLBEIMISCHUNG: return &Anlage_RLBeimischungKlasse;
    case ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG: return &Anlage_VolumenstromueberwachungKlasse;
    default: return nullptr;
  }
}

void RefreshEintrag(const BlockKontext* kontext, void* rueckrufKontext) {
  int* k = static_cast<int*>(rueckrufKontext);
  const AnlageWfSlot* s = Anlage_GetWf(kontext->objekt);
  Anlage_WfTeilRam* live = Anlage_Wf_TeilRam(s->knoten);
  if (live == nullptr || *k > ANLAGE_WF_ANZAHL) return;
  const uint16_t key = static_cast<uint16_t>(kontext->klasse | kontext->benutzerNr << 8);
  const uint16_t basis = Anlage_WfMenuBasis(kontext->klasse);
  const uint16_t statusBasis = Anlage_WfStatusMenuBasis(kontext->klasse);
  const uint16_t menu = basis == 0xFFFF ? 0xFFFF : static_cast<uint16_t>(basis + kontext->objekt - 1);
  const uint16_t status = statusBasis == 0xFFFF ? 0xFFFF : static_cast<uint16_t>(statusBasis + kontext->objekt - 1);
  live->Name = key;
  live->MenuId = menu;
  live->StatusMenuId = status;
  const AnlageWfSlot* eintrag = Anlage_GetWf(*k);
  Values_SetRawById(eintrag->sortName, key);
  Values_SetRawById(eintrag->sortStatus, live->Status);
  Values_SetRawById(eintrag->sortMenuId, menu);
  Values_SetRawById(eintrag->sortStatusMenuId, status);
  ++*k;
}

}  // namespace

uint8_t Anlage_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext) {
  if (!KlasseGueltig(kontext->klasse)) return 0;
  const TypEintrag& t = kTypen[kontext->klasse];
  return FreieRelais(env, t.virtuelleZaehlen != 0) >= t.freieRelais ? 1 : 0;
}

Anlage_WfTeilA* Anlage_WfErzeugt(Umgebung* env, const BlockKontext* kontext) {
  Anlage_WfTeilA* p = Anlage_Wf_TeilA(Anlage_InitWfSlot(env, kontext));
  if (p == nullptr || !KlasseGueltig(kontext->klasse)) return p;
  for (int k = 0; k < 3; ++k) {
    const uint8_t id = kTypen[kontext->klasse].relaisIds[k];
    if (id == 0) continue;
    const uint16_t f = Tcc_ErzeugeAktorFunktion(id, kontext->instanz);
    RelaisPaar r = Relais(p, k);
    SetzeWort(r.funktion, f);
    SetzeByte(r.nr, Aktor_AssignFreeRelais(env, f, 0, 0));
  }
  return p;
}

const AnlageWfSlot* Anlage_GetWf(int32_t n) {
  BaueSlots();
  return n >= 1 && n <= ANLAGE_WF_ANZAHL ? &slots[n] : &slots[0];
}

Anlage_WfTeilA* Anlage_WfParameter(int32_t n) { return Anlage_Wf_TeilA(Anlage_GetWf(n)->knoten); }
Anlage_WfTeilRam* Anlage_WfLive(int32_t n) { return Anlage_Wf_TeilRam(Anlage_GetWf(n)->knoten); }

uint16_t Anlage_WfMenuBasis(int klasse) { return klasse >= 0 && klasse <= 12 ? kTypen[klasse].menu : 0xFFFF; }
uint16_t Anlage_WfStatusMenuBasis(int klasse) {
  return klasse >= 0 && klasse <= 12 ? kTypen[klasse].statusMenu : 0xFFFF;
}

void Anlage_RegisterWfTypes(Umgebung* env) {
  Tcc_DefiniereBlockGruppe(env, ANLAGE_WF_GRUPPE, 12, ANLAGE_WF_ANZAHL);
  for (int klasse = 1; klasse <= 12; ++klasse) {
    if (!KlasseGueltig(klasse)) continue;
    const AnlageWfKlasse* k = Klasse(klasse);
    Tcc_DefiniereBlockKlasse(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(klasse), ANLAGE_WF_ANZAHL, k->beschreibung);
    Tcc_SetBlockKlassenBenutzerFunktionen(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(klasse), k->funktionen);
  }
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    Anlage_WfTeilA* p = Anlage_WfParameter(n);
    if (p == nullptr || p->Type == 0) continue;
    if (p->Type == ANLAGE_WF_ZIRKULATION_ALT) {
      // A type no longer offered: the slot is freed whole, so it counts as free.
      SetzeByte(&p->Type, 0);
      SetzeByte(&p->Nr, 0);
      continue;
    }
    if (Tcc_DefiniereBlockObjekt(env, ANLAGE_WF_GRUPPE, p->Type, static_cast<int8_t>(n), p->Nr) == 0) continue;
    if ((p->Optionen1 & Anlage_Wf_NeueFunktion_Bit) != 0)
      Tcc_SetBlockObjektFlags(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  }
  Tcc_AktualisiereBloecke(env, ANLAGE_WF_GRUPPE, 0, 1);
}

void Anlage_RefreshWfList(Umgebung* env) {
  int k = 1;
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, ANLAGE_WF_GRUPPE, 0, 1, RefreshEintrag, &k);
  for (; k <= ANLAGE_WF_ANZAHL; ++k) {
    const AnlageWfSlot* e = Anlage_GetWf(k);
    Values_SetRawById(e->sortName, 0);
    Values_SetRawById(e->sortStatus, 0);
    Values_SetRawById(e->sortMenuId, 0xFFFF);
    Values_SetRawById(e->sortStatusMenuId, 0xFFFF);
  }
  for (int klasse = 1; klasse <= 12; ++klasse) {
    if (!KlasseGueltig(klasse)) continue;
    BlockKontext info;
    uint16_t key = 0;
    if (Tcc_GetBlockKlassenInfo(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(klasse), &info) != 0 && info.instanz != 0)
      key = static_cast<uint16_t>(klasse | info.benutzerNr << 8);
    Values_SetRawById(static_cast<ValueId>(ValueId_Anlage_NeueWfTypeParallelrelais_Name + klasse - 1), key);
  }
}

const Anlage_WfRecord* Anlage_ResetWfSlot(Umgebung* env, const BlockKontext* kontext) {
  const Anlage_WfRecord* knoten = Anlage_GetWf(kontext->objekt)->knoten;
  Anlage_WfTeilA* p = Anlage_Wf_TeilA(knoten);
  Anlage_WfTeilRam* live = Anlage_Wf_TeilRam(knoten);
  if (p == nullptr || live == nullptr) return nullptr;
  // Relay 3 is not released here: nothing binds it any more, so the
  // actuator ageing frees it.
  if (p->Relais1_Nr != 0) Aktor_Release(env, p->Relais1_Nr);
  if (p->Relais2_Nr != 0) Aktor_Release(env, p->Relais2_Nr);
  if (p->SchaltuhrNr != 0) Wsu_Free(p->SchaltuhrNr);
  Persistents_ResetRange(p, sizeof(Anlage_WfTeilA), 0);
  *live = Anlage_WfTeilRam{};
  return knoten;
}

const Anlage_WfRecord* Anlage_InitWfSlot(Umgebung* env, const BlockKontext* kontext) {
  const Anlage_WfRecord* knoten = Anlage_ResetWfSlot(env, kontext);
  Anlage_WfTeilA* p = Anlage_Wf_TeilA(knoten);
  if (p == nullptr) return nullptr;
  p->Type = static_cast<int8_t>(kontext->klasse);
  p->Nr = static_cast<int8_t>(kontext->instanz);
  p->Aktiviert_Modus = 1;
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Anlage_Wf_NeueFunktion_Bit);
  Persistents_NotifyChanged(p, sizeof(Anlage_WfTeilA), 0);
  return knoten;
}

void Anlage_OnWfDeleted(Umgebung* env, const BlockKontext* kontext) { Anlage_ResetWfSlot(env, kontext); }

void* Anlage_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  if (kontext->objekt < 1 || kontext->objekt > ANLAGE_WF_ANZAHL || !Tcc_HatBenutzerDaten(env)) return nullptr;
  const AnlageWfSlot* s = Anlage_GetWf(kontext->objekt);
  return Regelung_WfDatenFuerKlasse(s->typTag, s->daten, ANLAGE_WF_DATEN, kontext->klasse);
}

int32_t Anlage_HasFreeWf() {
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    const Anlage_WfTeilA* p = Anlage_WfParameter(n);
    if (p != nullptr && p->Nr == 0) return 1;
  }
  return 0;
}

int32_t Anlage_IsFeststoffkesselVorhanden() {
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    const Anlage_WfTeilA* p = Anlage_WfParameter(n);
    if (p != nullptr && p->Type == ANLAGE_WF_FESTSTOFFKESSEL) return 1;
  }
  return 0;
}

int32_t Anlage_IsFeststoffkesselAktiv(const void*, int32_t maske) {
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    const Anlage_WfTeilA* p = Anlage_WfParameter(n);
    const Anlage_WfTeilRam* live = Anlage_WfLive(n);
    if (p == nullptr || p->Type != ANLAGE_WF_FESTSTOFFKESSEL || p->Nr < 1 || p->Nr > 31) continue;
    if ((maske & (1 << (p->Nr - 1))) != 0 && live->Status == HeizungBaustein::STATUS_EIN) return 1;
  }
  return 0;
}
