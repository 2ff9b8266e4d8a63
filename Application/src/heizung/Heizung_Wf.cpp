#include "heizung/Heizung_Wf.h"

#include <cstdio>

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "heizung/Heizung_WfTyp.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Filter.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"

namespace {

using HeizungBaustein::SetzeByte;
using HeizungBaustein::SetzeWort;

// Instance data of the slots: a type tag, three spare bytes, the type's data.
struct alignas(4) WfDaten {
  uint8_t typTag;
  uint8_t reserviert[3];
  uint8_t daten[HEIZUNG_WF_DATEN];
};
static_assert(sizeof(WfDaten) == 28);
WfDaten wfDaten[HEIZUNG_WF_ANZAHL];

HeizungWfSlot slots[HEIZUNG_WF_ANZAHL + 1];
bool slotsBereit;

void BaueSlots() {
  if (slotsBereit) return;
  for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) {
    HeizungWfSlot& s = slots[n];
    s.knoten = HeizungWf_DescriptorOf(n);
    s.typTag = &wfDaten[n - 1].typTag;
    s.daten = wfDaten[n - 1].daten;
    s.sortName = Values_FindInstanceId("Heizung_SortierteWf%d_Name", n);
    s.sortMenuId = Values_FindInstanceId("Heizung_SortierteWf%d_MenuId", n);
    s.sortStatusMenuId = Values_FindInstanceId("Heizung_SortierteWf%d_StatusMenuId", n);
    s.nameId = Values_FindInstanceId("Heizung_Wf%d_Name", n);
  }
  slotsBereit = true;
}

// Settings and status menus of slot 1 of each type, indexed by class.
struct TypEintrag {
  uint16_t menu;
  uint16_t statusMenu;
};
constexpr TypEintrag kTypen[HEIZUNG_WF_TYPEN + 1] = {
    {0xFFFF, 0xFFFF},
    {382, 786},  // ThDesinfektion
    {366, 770},  // ThBwErwaermung
    {350, 754},  // BwVorerwaermung
    {398, 802},  // Zirkulation
};

// The order in which the classes are defined, hot-water heating first. All
// four run at priority 0, so the framework walks them by class number.
constexpr uint8_t kRegistrierung[HEIZUNG_WF_TYPEN] = {HEIZUNG_WF_THBWERWAERMUNG, HEIZUNG_WF_THDESINFEKTION,
                                                      HEIZUNG_WF_BWVORERWAERMUNG, HEIZUNG_WF_ZIRKULATION};

bool KlasseGueltig(int klasse) { return klasse >= 1 && klasse <= HEIZUNG_WF_TYPEN; }

const HeizungWfKlasse* Klasse(int klasse) {
  switch (klasse) {
    case HEIZUNG_WF_THDESINFEKTION: return &Heizung_ThDesinfektionKlasse;
    case HEIZUNG_WF_THBWERWAERMUNG: return &Heizung_ThBwErwaermungKlasse;
    case HEIZUNG_WF_BWVORERWAERMUNG: return &Heizung_BwVorerwaermungKlasse;
    case HEIZUNG_WF_ZIRKULATION: return &Heizung_ZirkulationKlasse;
    default: return nullptr;
  }
}

void RefreshEintrag(const BlockKontext* kontext, void* rueckrufKontext) {
  int* k = static_cast<int*>(rueckrufKontext);
  HeizungWfTeilRam* live = Heizung_WfLive(kontext->objekt);
  if (live == nullptr || *k > HEIZUNG_WF_ANZAHL) return;
  const uint16_t key = static_cast<uint16_t>(kontext->klasse | kontext->benutzerNr << 8);
  const uint16_t basis = Heizung_WfMenuBasis(kontext->klasse);
  const uint16_t statusBasis = Heizung_WfStatusMenuBasis(kontext->klasse);
  const uint16_t menu = basis == 0xFFFF ? 0xFFFF : static_cast<uint16_t>(basis + kontext->objekt - 1);
  const uint16_t status = statusBasis == 0xFFFF ? 0xFFFF : static_cast<uint16_t>(statusBasis + kontext->objekt - 1);
  live->Name = key;
  live->MenuId = menu;
  live->StatusMenuId = status;
  const HeizungWfSlot* eintrag = Heizung_GetWf(*k);
  Values_SetRawById(eintrag->sortName, key);
  Values_SetRawById(eintrag->sortMenuId, menu);
  Values_SetRawById(eintrag->sortStatusMenuId, status);
  ++*k;
}

}  // namespace

uint8_t Heizung_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext) {
  if (!KlasseGueltig(kontext->klasse)) return 0;
  if (kontext->klasse == HEIZUNG_WF_ZIRKULATION) return Aktor_CountFreeRelais(env, 0) > 0 && Wsu_CountFree() > 0 ? 1 : 0;
  return Aktor_CountFreeRelais(env, 1) > 0 ? 1 : 0;
}

void Heizung_WfRelaisFunktion(Umgebung* env, const BlockKontext* kontext, int16_t* funktion, int8_t* nr, uint8_t id,
                              bool freiesRelais) {
  const uint16_t f = Aktor_MakeFunktion(env, id, kontext->instanz);
  SetzeWort(funktion, f);
  SetzeByte(nr, freiesRelais ? Aktor_AssignFreeRelais(env, f, 0, 0) : Aktor_AssignRelais(env, f, 0));
}

const HeizungWfSlot* Heizung_GetWf(int32_t n) {
  BaueSlots();
  return n >= 1 && n <= HEIZUNG_WF_ANZAHL ? &slots[n] : &slots[0];
}

HeizungWfTeilA* Heizung_WfParameter(int32_t n) { return HeizungWf_TeilA(Heizung_GetWf(n)->knoten); }
HeizungWfTeilRam* Heizung_WfLive(int32_t n) { return HeizungWf_TeilRam(Heizung_GetWf(n)->knoten); }

uint16_t Heizung_WfMenuBasis(int klasse) { return KlasseGueltig(klasse) ? kTypen[klasse].menu : 0xFFFF; }
uint16_t Heizung_WfStatusMenuBasis(int klasse) { return KlasseGueltig(klasse) ? kTypen[klasse].statusMenu : 0xFFFF; }

void Heizung_RegisterWfTypes(Umgebung* env) {
  Tcc_DefiniereBlockGruppe(env, HEIZUNG_WF_GRUPPE, HEIZUNG_WF_TYPEN, HEIZUNG_WF_ANZAHL);
  for (const uint8_t klasse : kRegistrierung) {
    const HeizungWfKlasse* k = Klasse(klasse);
    Tcc_DefiniereBlockKlasse(env, HEIZUNG_WF_GRUPPE, static_cast<int8_t>(klasse), HEIZUNG_WF_ANZAHL, k->beschreibung);
    Tcc_SetBlockKlassenBenutzerFunktionen(env, HEIZUNG_WF_GRUPPE, static_cast<int8_t>(klasse), k->funktionen);
  }
  for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) {
    HeizungWfTeilA* p = Heizung_WfParameter(n);
    if (p == nullptr || p->Type == 0) continue;
    if (!KlasseGueltig(p->Type)) {
      // A stored type this controller does not know frees its slot, so the
      // slot counts as free again.
      SetzeByte(&p->Type, 0);
      SetzeByte(&p->Nr, 0);
      continue;
    }
    if (Tcc_DefiniereBlockObjekt(env, HEIZUNG_WF_GRUPPE, p->Type, static_cast<int8_t>(n), p->Nr) == 0) continue;
    if ((p->Optionen1 & HeizungWf_NeueFunktion_Bit) != 0)
      Tcc_SetBlockObjektFlags(env, HEIZUNG_WF_GRUPPE, static_cast<int8_t>(n), TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  }
  Tcc_AktualisiereBloecke(env, HEIZUNG_WF_GRUPPE, 0, 1);
}

void Heizung_RefreshWfList(Umgebung* env) {
  int k = 1;
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, HEIZUNG_WF_GRUPPE, 0, 1, RefreshEintrag, &k);
  for (; k <= HEIZUNG_WF_ANZAHL; ++k) {
    const HeizungWfSlot* e = Heizung_GetWf(k);
    Values_SetRawById(e->sortName, 0);
    Values_SetRawById(e->sortMenuId, 0xFFFF);
    Values_SetRawById(e->sortStatusMenuId, 0xFFFF);
  }
  for (int klasse = 1; klasse <= HEIZUNG_WF_TYPEN; ++klasse)
    Values_SetRawById(static_cast<ValueId>(ValueId_Heizung_NeueWfTypeThDesinfektion_Name + klasse - 1),
                      Regelung_GetNeueWfKey(env, HEIZUNG_WF_GRUPPE, static_cast<uint8_t>(klasse)));
}

const HeizungWfRecord* Heizung_ResetWfSlot(Umgebung* env, const BlockKontext* kontext) {
  const HeizungWfRecord* knoten = Heizung_GetWf(kontext->objekt)->knoten;
  HeizungWfTeilA* p = HeizungWf_TeilA(knoten);
  HeizungWfTeilRam* live = HeizungWf_TeilRam(knoten);
  if (p == nullptr || live == nullptr) return nullptr;
  if (p->Relais1_Nr != 0) Aktor_Release(env, p->Relais1_Nr);
  if (p->Relais2_Nr != 0) Aktor_Release(env, p->Relais2_Nr);
  if (p->NhRelais1_Nr != 0) Aktor_Release(env, p->NhRelais1_Nr);
  if (p->SchaltuhrNr != 0) Wsu_Free(p->SchaltuhrNr);
  Persistents_ResetRange(p, sizeof(HeizungWfTeilA), 0);
  *live = HeizungWfTeilRam{};
  return knoten;
}

HeizungWfTeilA* Heizung_InitWfSlot(Umgebung* env, const BlockKontext* kontext) {
  HeizungWfTeilA* p = HeizungWf_TeilA(Heizung_ResetWfSlot(env, kontext));
  if (p == nullptr) return nullptr;
  p->Type = static_cast<int8_t>(kontext->klasse);
  p->Nr = static_cast<int8_t>(kontext->instanz);
  p->Aktiviert_Modus = 1;
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | HeizungWf_NeueFunktion_Bit);
  Persistents_NotifyChanged(p, sizeof(HeizungWfTeilA), 0);
  return p;
}

void Heizung_OnWfDeleted(Umgebung* env, const BlockKontext* kontext) { Heizung_ResetWfSlot(env, kontext); }

void* Heizung_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  if (kontext->objekt < 1 || kontext->objekt > HEIZUNG_WF_ANZAHL || !Tcc_HatBenutzerDaten(env)) return nullptr;
  const HeizungWfSlot* s = Heizung_GetWf(kontext->objekt);
  return Regelung_WfDatenFuerKlasse(s->typTag, s->daten, HEIZUNG_WF_DATEN, kontext->klasse);
}

HeizungWfFreigabe Heizung_WfFreigabe(Umgebung* env, const HeizungWfTeilA* p) {
  if (p == nullptr) return {false, HEIZUNG_WF_GRUND_DEAKTIVIERT};
  const auto* aktiviert = reinterpret_cast<const AktiviertRecord*>(p);
  if (Regelung_GetAktiviertStatus(env, 1, aktiviert) != SCHALT_STATUS_EIN) return {false, HEIZUNG_WF_GRUND_DEAKTIVIERT};
  if ((p->Optionen1 & HeizungWf_OUrlaubAus_Bit) != 0 && Solar_IsUrlaubAktiv() != 0)
    return {false, HEIZUNG_WF_GRUND_URLAUB};
  if ((p->Optionen1 & HeizungWf_OBetriebsartenschalterAus_Bit) != 0) {
    uint8_t status = TCC_STATUS_KEIN_WERT;
    const uint16_t wert = Tcc_LeseEingang(env, p->SensorBetriebsartenschalter1_Nr, SENSOR_FAEHIGKEIT_BAS, &status);
    // The switch at "Aus" stops the function; an unreadable switch does not.
    if (status != TCC_STATUS_KEIN_WERT && wert == 1) return {false, HEIZUNG_WF_GRUND_BAS_AUS};
  }
  return {true, HEIZUNG_WF_GRUND_KEINER};
}

int32_t Heizung_HasFreeWf() {
  for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) {
    const HeizungWfTeilA* p = Heizung_WfParameter(n);
    if (p != nullptr && p->Nr == 0) return 1;
  }
  return 0;
}

int32_t Heizung_IsThBwErwaermungAktiv() {
  for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) {
    const HeizungWfTeilA* p = Heizung_WfParameter(n);
    const HeizungWfTeilRam* live = Heizung_WfLive(n);
    if (p != nullptr && live != nullptr && p->Type == HEIZUNG_WF_THBWERWAERMUNG &&
        live->Status == HeizungBaustein::STATUS_EIN)
      return 1;
  }
  return 0;
}

// The heating circuits give hot water priority while it is heated.
int32_t Heizung_IsWarmwasserBereitungAktiv() { return Heizung_IsThBwErwaermungAktiv(); }
