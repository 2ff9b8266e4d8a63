// The sixteen solar optional-function slots of block group 2: the slot table,
// the type table, the shared create, delete and instance-data hooks, the
// registration of the fourteen classes and the sorted list of the menus.
#include "solar/Solar_Wf.h"

#include <cstdio>

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Filter.h"
#include "solar/Solar.h"
#include "solar/Solar_WfTypen.h"

namespace {

// A slot's class tag and the data area after it, aligned for the records the
// types keep there; the tags lie 20 bytes apart.
struct WfDaten {
  uint8_t typTag;
  uint8_t reserviert[3];
  alignas(4) uint8_t daten[SOLAR_WF_DATEN];
};
static_assert(sizeof(WfDaten) == 20);
WfDaten wfDaten[SOLAR_WF_ANZAHL];

SolarWfSlot slots[SOLAR_WF_ANZAHL + 1];
bool slotsBereit;

void BaueSlots() {
  if (slotsBereit) return;
  for (int n = 1; n <= SOLAR_WF_ANZAHL; ++n) {
    SolarWfSlot& s = slots[n];
    s.knoten = Solar_Wf_DescriptorOf(n);
    s.typTag = &wfDaten[n - 1].typTag;
    s.daten = wfDaten[n - 1].daten;
    s.sortName = Values_FindInstanceId("Solar_SortierteWf%d_Name", n);
    s.sortMenuId = Values_FindInstanceId("Solar_SortierteWf%d_MenuId", n);
    s.sortStatusMenuId = Values_FindInstanceId("Solar_SortierteWf%d_StatusMenuId", n);
    s.ids = static_cast<uint32_t>(Values_FindInstanceId("Solar_Wf%d_Name", n)) | static_cast<uint32_t>(s.sortName) << 16;
  }
  slotsBereit = true;
}

// Conditions of the create queries.
enum : uint8_t {
  FREIER_KOLLEKTOR = 0x01,    // a collector not taken by the type
  FREIER_SPEICHER = 0x02,     // a store not taken by the type
  INSTANZ_KOLLEKTOREN = 0x04,  // instance <= collectors
  INSTANZ_SPEICHER = 0x08,    // instance <= stores
  INSTANZ_EINS = 0x10,        // instance <= 1
  FREIES_RELAIS = 0x20,       // a free relay (not virtual)
  FREIER_AKTOR = 0x40,        // a free actuator record
};

struct TypZeile {
  SolarWfTyp typ;
  uint8_t bedingungen;
};

const TypZeile kTypen[SOLAR_WF_TYPEN + 1] = {
    {{"", SOLAR_WF_MAX_FEST, 0, -1, 0xFFFF, 0xFFFF, 0, nullptr, nullptr}, 0},
    {{"Roehrenkollektor", SOLAR_WF_MAX_KOLLEKTOREN, 0, 3, 510, 904, 1, &Solar_WfRoehrenkollektor_Klasse,
      &Solar_WfRoehrenkollektor_Benutzer},
     FREIER_KOLLEKTOR | INSTANZ_KOLLEKTOREN},
    {{"Bypass", SOLAR_WF_MAX_KOLLEKTOREN, 0, 0, 449, 843, 1, &Solar_WfBypass_Klasse, &Solar_WfBypass_Benutzer},
     FREIER_KOLLEKTOR | INSTANZ_KOLLEKTOREN | FREIES_RELAIS},
    {{"KtBypass", SOLAR_WF_MAX_SPEICHER, 0, 1, 452, 846, 1, &Solar_WfKtBypass_Klasse, &Solar_WfKtBypass_Benutzer},
     INSTANZ_EINS},
    {{"Zieltemperatur", SOLAR_WF_MAX_FEST, 1, 4, 545, 939, 1, &Solar_WfZieltemperatur_Klasse,
      &Solar_WfZieltemperatur_Benutzer},
     INSTANZ_EINS},
    {{"Frostschutz", SOLAR_WF_MAX_KOLLEKTOREN, 0, 5, 475, 869, 1, &Solar_WfFrostschutz_Klasse,
      &Solar_WfFrostschutz_Benutzer},
     FREIER_KOLLEKTOR | INSTANZ_KOLLEKTOREN},
    {{"NhUnterdrueckung", SOLAR_WF_MAX_FEST, 16, 6, 478, 872, 0, &Solar_WfNhUnterdrueckung_Klasse,
      &Solar_WfNhUnterdrueckung_Benutzer},
     FREIER_SPEICHER | FREIES_RELAIS},
    {{"Parallelrelais", SOLAR_WF_MAX_FEST, 16, 7, 494, 888, 0, &Solar_WfParallelrelais_Klasse,
      &Solar_WfParallelrelais_Benutzer},
     FREIES_RELAIS},
    {{"Bereitschaft", SOLAR_WF_MAX_FEST, 1, 8, 448, 842, 1, &Solar_WfBereitschaft_Klasse,
      &Solar_WfBereitschaft_Benutzer},
     INSTANZ_EINS},
    {{"ExtWT", SOLAR_WF_MAX_SPEICHER, 0, 2, 470, 864, 1, &Solar_WfExtWT_Klasse, &Solar_WfExtWT_Benutzer},
     FREIER_SPEICHER | INSTANZ_SPEICHER | FREIES_RELAIS},
    {{"DrainBack", SOLAR_WF_MAX_FEST, 1, 9, 453, 847, 1, &Solar_WfDrainBack_Klasse, &Solar_WfDrainBack_Benutzer},
     INSTANZ_EINS | FREIES_RELAIS | FREIER_AKTOR},
    {{"Zwillingspumpe", SOLAR_WF_MAX_FEST, 16, 10, 546, 940, 0, &Solar_WfZwillingspumpe_Klasse,
      &Solar_WfZwillingspumpe_Benutzer},
     FREIES_RELAIS},
    {{"Ueberwaerme", SOLAR_WF_MAX_FEST, 16, 11, 513, 907, 0, &Solar_WfUeberwaerme_Klasse,
      &Solar_WfUeberwaerme_Benutzer},
     FREIER_KOLLEKTOR | FREIES_RELAIS},
    {{"Volumenstromueberwachung", SOLAR_WF_MAX_FEST, 16, 12, 529, 923, 0, &Solar_WfVolumenstromueberwachung_Klasse,
      &Solar_WfVolumenstromueberwachung_Benutzer},
     0},
    {{"Druckueberwachung", SOLAR_WF_MAX_FEST, 16, 13, 454, 848, 0, &Solar_WfDruckueberwachung_Klasse,
      &Solar_WfDruckueberwachung_Benutzer},
     0},  // no relay of its own
};

int MaxObjekte(const Umgebung* env, const SolarWfTyp& t) {
  switch (t.maxArt) {
    case SOLAR_WF_MAX_KOLLEKTOREN:
      return env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN];
    case SOLAR_WF_MAX_SPEICHER:
      return env->anwendungsBytes[SOLAR_UB_SPEICHER];
    default:
      return t.maxFest;
  }
}

uint8_t Alle(int anzahl) { return static_cast<uint8_t>((1u << (anzahl < 0 ? 0 : anzahl > 5 ? 5 : anzahl)) - 1u); }

// Settings of a slot byte or word written with its change noted.
void SetzeByte(int8_t* feld, int8_t wert) {
  if (*feld == wert) return;
  *feld = wert;
  Persistents_NotifyChanged(feld, 1, 0);
}

struct Lauf {
  int i;
  int fehler;
};

void ListenEintrag(const BlockKontext* kontext, void* rueckrufKontext) {
  Lauf* lauf = static_cast<Lauf*>(rueckrufKontext);
  const SolarWfTyp* t = Solar_GetWfTyp(kontext->klasse);
  Solar_WfTeilRam* live = Solar_WfLive(kontext->objekt);
  if (t == nullptr || live == nullptr || lauf->i > SOLAR_WF_ANZAHL) return;
  const uint16_t key = static_cast<uint16_t>(
      Regelung_PackWfKey(static_cast<int8_t>(kontext->klasse), static_cast<int8_t>(kontext->benutzerNr)));
  const int index = t->eigeneInstanz != 0 ? kontext->instanz : kontext->objekt;
  const uint16_t menu = static_cast<uint16_t>(t->menuBasis + index - 1);
  const uint16_t status = static_cast<uint16_t>(t->statusMenuBasis + index - 1);
  live->Name = key;
  live->MenuId = menu;
  live->StatusMenuId = status;
  const SolarWfSlot* eintrag = Solar_GetWf(lauf->i);
  Values_SetRawById(eintrag->sortName, key);
  Values_SetRawById(eintrag->sortMenuId, menu);
  Values_SetRawById(eintrag->sortStatusMenuId, status);
  // The types with records of their own carry the key in that record too.
  if (t->eigeneInstanz != 0) {
    char name[64];
    std::snprintf(name, sizeof name, "Solar_Wf%d_%s_Name", kontext->instanz, t->wort);
    const ValueId id = Values_FindIdByName(name);
    if (id != 0) Values_SetRawById(id, key);
  }
  if (kontext->klasse == SOLAR_WF_ZWILLINGSPUMPE && live->Status == 8) ++lauf->fehler;
  ++lauf->i;
}

}  // namespace

const uint8_t kSolarWfRegistrierung[SOLAR_WF_TYPEN] = {2, 3, 9, 1, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14};

const SolarWfTyp* Solar_GetWfTyp(int typ) { return typ >= 1 && typ <= SOLAR_WF_TYPEN ? &kTypen[typ].typ : nullptr; }

const SolarWfSlot* Solar_GetWf(int32_t n) {
  BaueSlots();
  return n >= 1 && n <= SOLAR_WF_ANZAHL ? &slots[n] : &slots[0];
}

Solar_WfTeilA* Solar_WfParameter(int32_t n) { return Solar_Wf_TeilA(Solar_GetWf(n)->knoten); }
Solar_WfTeilRam* Solar_WfLive(int32_t n) { return Solar_Wf_TeilRam(Solar_GetWf(n)->knoten); }

SolarWfTypParams Solar_GetWfTypeParams(int32_t k) {
  if (k < 1 || k > 3) return SolarWfTypParams{};
  return {Solar_WfBypass_DescriptorOf(k), Solar_WfFrostschutz_DescriptorOf(k), Solar_WfRoehrenkollektor_DescriptorOf(k)};
}

const Solar_Wf_ExtWTRecord* Solar_GetWfExtWT(int32_t k) {
  return k >= 1 && k <= 5 ? Solar_WfExtWT_DescriptorOf(k) : nullptr;
}

const Solar_WfRecord* Solar_ResetWfParameter(Umgebung*, const BlockKontext* kontext) {
  const Solar_WfRecord* knoten = Solar_GetWf(kontext->objekt)->knoten;
  Solar_WfTeilA* p = Solar_Wf_TeilA(knoten);
  Solar_WfTeilRam* live = Solar_Wf_TeilRam(knoten);
  if (p == nullptr || live == nullptr) return nullptr;
  Persistents_ResetRange(p, sizeof(Solar_WfTeilA), 0);
  *live = Solar_WfTeilRam{};
  return knoten;
}

const Solar_WfRecord* Solar_InitNeueWf(Umgebung* env, const BlockKontext* kontext) {
  const Solar_WfRecord* knoten = Solar_ResetWfParameter(env, kontext);
  Solar_WfTeilA* p = Solar_Wf_TeilA(knoten);
  if (p == nullptr) return nullptr;
  p->Type = static_cast<int8_t>(kontext->klasse);
  p->Nr = static_cast<int8_t>(kontext->instanz);
  p->Aktiviert_Modus = 1;
  p->Optionen = static_cast<uint8_t>(p->Optionen | Solar_Wf_NeueFunktion_Bit);
  Persistents_NotifyChanged(p, sizeof(Solar_WfTeilA), 0);
  return knoten;
}

void Solar_DeleteWfShared(Umgebung* env, const BlockKontext* kontext) { Solar_ResetWfParameter(env, kontext); }

void* Solar_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  if (kontext->objekt < 1 || kontext->objekt > SOLAR_WF_ANZAHL || !Tcc_HatBenutzerDaten(env)) return nullptr;
  const SolarWfSlot* s = Solar_GetWf(kontext->objekt);
  return Regelung_WfDatenFuerKlasse(s->typTag, s->daten, SOLAR_WF_DATEN, kontext->klasse);
}

SolarAustausch* Solar_GetWfAustausch(const Umgebung* env) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetAustausch(env) : nullptr;
}

uint8_t* Solar_WfBelegt(const Umgebung* env, int typ) {
  SolarAustausch* x = Solar_GetWfAustausch(env);
  if (x == nullptr) return nullptr;
  switch (typ) {
    case SOLAR_WF_BYPASS: return &x->belegt.bypass;
    case SOLAR_WF_KTBYPASS: return &x->belegt.ktBypass;
    case SOLAR_WF_FROSTSCHUTZ: return &x->belegt.frostschutz;
    case SOLAR_WF_ROEHRENKOLLEKTOR: return &x->belegt.roehrenkollektor;
    case SOLAR_WF_UEBERWAERME: return &x->belegt.ueberwaerme;
    case SOLAR_WF_EXTWT: return &x->belegt.extWt;
    case SOLAR_WF_NHUNTERDRUECKUNG: return &x->belegt.nhUnterdrueckung;
    default: return nullptr;
  }
}

uint8_t Solar_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext) {
  if (kontext->klasse < 1 || kontext->klasse > SOLAR_WF_TYPEN) return 0;
  const uint8_t b = kTypen[kontext->klasse].bedingungen;
  const int kollektoren = env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN];
  const int speicher = env->anwendungsBytes[SOLAR_UB_SPEICHER];
  const uint8_t* belegt = Solar_WfBelegt(env, kontext->klasse);
  const uint8_t genommen = belegt != nullptr ? *belegt : 0;
  if ((b & FREIER_KOLLEKTOR) != 0 && (Alle(kollektoren) & ~genommen) == 0) return 0;
  if ((b & FREIER_SPEICHER) != 0 && (Alle(speicher) & ~genommen) == 0) return 0;
  if ((b & INSTANZ_KOLLEKTOREN) != 0 && kontext->instanz > kollektoren) return 0;
  if ((b & INSTANZ_SPEICHER) != 0 && kontext->instanz > speicher) return 0;
  if ((b & INSTANZ_EINS) != 0 && kontext->instanz > 1) return 0;
  if ((b & FREIES_RELAIS) != 0 && Aktor_CountFreeRelais(env, 0) < 1) return 0;
  if ((b & FREIER_AKTOR) != 0 && Aktor_CountFree() < 1) return 0;
  return 1;
}

int32_t Solar_HasFreeWf() {
  for (int n = 1; n <= SOLAR_WF_ANZAHL; ++n) {
    const Solar_WfTeilA* p = Solar_WfParameter(n);
    if (p != nullptr && p->Nr == 0) return 1;
  }
  return 0;
}

void Solar_RegisterWfTypes(Umgebung* env) {
  Tcc_DefiniereBlockGruppe(env, SOLAR_WF_GRUPPE, SOLAR_WF_TYPEN, SOLAR_WF_ANZAHL);
  int8_t prioritaet = 0;
  for (const uint8_t typ : kSolarWfRegistrierung) {
    const SolarWfTyp& t = kTypen[typ].typ;
    const int8_t klasse = static_cast<int8_t>(typ);
    Tcc_DefiniereBlockKlasse(env, SOLAR_WF_GRUPPE, klasse, static_cast<int8_t>(MaxObjekte(env, t)), t.klasse);
    Tcc_SetBlockKlassenBenutzerFunktionen(env, SOLAR_WF_GRUPPE, klasse, t.benutzer);
    Tcc_SetBlockKlassenBenutzerPrioritaet(env, SOLAR_WF_GRUPPE, klasse, prioritaet++);
  }
  for (int n = 1; n <= SOLAR_WF_ANZAHL; ++n) {
    Solar_WfTeilA* p = Solar_WfParameter(n);
    if (p == nullptr || p->Type == 0) continue;
    if (p->Type < 1 || p->Type > SOLAR_WF_TYPEN) {
      // A stored type this controller does not know frees its slot.
      SetzeByte(&p->Type, 0);
      SetzeByte(&p->Nr, 0);
      continue;
    }
    if (Tcc_DefiniereBlockObjekt(env, SOLAR_WF_GRUPPE, p->Type, static_cast<int8_t>(n), p->Nr) == 0) continue;
    if ((p->Optionen & Solar_Wf_NeueFunktion_Bit) != 0)
      Tcc_SetBlockObjektFlags(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(n), TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  }
  Tcc_AktualisiereBloecke(env, SOLAR_WF_GRUPPE, 0, 1);
}

void Solar_RefreshWfList(Umgebung* env) {
  Lauf lauf{1, 0};
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, SOLAR_WF_GRUPPE, 0, 1, ListenEintrag, &lauf);
  for (int i = lauf.i; i <= SOLAR_WF_ANZAHL; ++i) {
    const SolarWfSlot* e = Solar_GetWf(i);
    Values_SetRawById(e->sortName, 0);
    Values_SetRawById(e->sortMenuId, 0xFFFF);
    Values_SetRawById(e->sortStatusMenuId, 0xFFFF);
  }
  for (int typ = 1; typ <= SOLAR_WF_TYPEN; ++typ)
    Values_SetRawById(static_cast<ValueId>(ValueId_Solar_NeueWfType1_Name + typ - 1),
                      Regelung_GetNeueWfKey(env, SOLAR_WF_GRUPPE, static_cast<uint8_t>(typ)));
  Values_SetRawById(ValueId_Error_ZwillingspumpeFehler, lauf.fehler != 0 ? 1 : 0);
}
