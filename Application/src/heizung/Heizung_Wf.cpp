/*
 * Connects the four hot-water function types to a shared slot engine and answers the heating's
 * questions about them. HeizungWfArt describes the family to the template RegelungWf::Familie, and
 * many functions below only forward to the resulting Slots. The table kTypen leads from a class
 * number to its class unit and menus, with KlasseGueltig checked before each access. Disinfection
 * and hot-water heating call Heizung_InitWfSlot and Heizung_WfRelaisFunktion when an object is
 * created and Heizung_WfFreigabe when they load their inputs.
 */
#include "heizung/Heizung_Wf.h"

#include "heizung/Heizung_WfTyp.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Filter.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"

namespace {

using HeizungBaustein::SetzeByte;
using HeizungBaustein::SetzeWort;

// The types, indexed by class: the class unit and the settings and status
// menus of slot 1.
struct TypEintrag {
  const HeizungWfKlasse* einheit;
  uint16_t menu;
  uint16_t statusMenu;
};
// The position is the class number, so the order must follow the type constants: entry 3 is
// pre-heating because HEIZUNG_WF_BWVORERWAERMUNG is 3. Entry 0 only fills the place of class 0,
// and its null unit must not be dereferenced.
constexpr TypEintrag kTypen[HEIZUNG_WF_TYPEN + 1] = {
    {nullptr, 0xFFFF, 0xFFFF},
    {&Heizung_ThDesinfektionKlasse, 382, 786},
    {&Heizung_ThBwErwaermungKlasse, 366, 770},
    {&Heizung_BwVorerwaermungKlasse, 350, 754},
    {&Heizung_ZirkulationKlasse, 398, 802},
};

bool KlasseGueltig(int klasse) { return klasse >= 1 && klasse <= HEIZUNG_WF_TYPEN; }

// The heating family for the slot engine.
struct HeizungWfArt : RegelungWf::Art<HeizungWfRecord, HeizungWfTeilA, HeizungWfTeilRam, HeizungWfSlot,
                                        HeizungWf_DescriptorOf, HeizungWf_TeilA, HeizungWf_TeilRam> {
  static constexpr int8_t GRUPPE = HEIZUNG_WF_GRUPPE;
  static constexpr int ANZAHL = HEIZUNG_WF_ANZAHL;
  static constexpr int KLASSEN = HEIZUNG_WF_TYPEN;
  static constexpr int DATEN = HEIZUNG_WF_DATEN;
  static constexpr RegelungWfNamen NAMEN = {"Heizung_SortierteWf%d_Name", nullptr, "Heizung_SortierteWf%d_MenuId",
                                            "Heizung_SortierteWf%d_StatusMenuId", "Heizung_Wf%d_Name"};
  static constexpr ValueId NEUE_WF_NAME = ValueId_Heizung_NeueWfTypeThDesinfektion_Name;
  // Hot-water heating first. All four run at priority 0, so the framework
  // walks them by class number.
  static constexpr uint8_t REGISTRIERUNG[HEIZUNG_WF_TYPEN] = {HEIZUNG_WF_THBWERWAERMUNG, HEIZUNG_WF_THDESINFEKTION,
                                                              HEIZUNG_WF_BWVORERWAERMUNG, HEIZUNG_WF_ZIRKULATION};
  static constexpr bool PRIORITAETEN = false;
  static constexpr uint8_t NEU_BIT = HeizungWf_NeueFunktion_Bit;

  static uint8_t* Optionen(TeilA* p) { return &p->Optionen1; }
  // An unknown class yields an empty unit instead of an access outside the table: class 5 would
  // lie one entry past its end.
  static RegelungWfKlasse Einheit(uint8_t klasse) {
    return KlasseGueltig(klasse) ? *kTypen[klasse].einheit : RegelungWfKlasse{};
  }
  // The limit ignores the class, so a single type may fill all sixteen slots.
  static int8_t MaxObjekte(const Umgebung*, uint8_t) { return ANZAHL; }
  // A stored type this controller does not know.
  static bool Verworfen(int8_t typ) { return !KlasseGueltig(typ); }
  // Number 0 means nothing is assigned, so only what the slot holds is given back.
  static void Freigeben(Umgebung* env, TeilA* p) {
    if (p->Relais1_Nr != 0) Aktor_Release(env, p->Relais1_Nr);
    if (p->Relais2_Nr != 0) Aktor_Release(env, p->Relais2_Nr);
    if (p->NhRelais1_Nr != 0) Aktor_Release(env, p->NhRelais1_Nr);
    if (p->SchaltuhrNr != 0) Wsu_Free(p->SchaltuhrNr);
  }
  static constexpr auto Menus = RegelungWf::MenusJeSlot<Heizung_WfMenuBasis, Heizung_WfStatusMenuBasis>;
};
using Slots = RegelungWf::Familie<HeizungWfArt>;

}  // namespace

// Circulation needs a free week timer besides a free relay; the other types need only the relay.
// An unknown class is refused.
uint8_t Heizung_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext) {
  if (!KlasseGueltig(kontext->klasse)) return 0;
  if (kontext->klasse == HEIZUNG_WF_ZIRKULATION) return Aktor_CountFreeRelais(env, 0) > 0 && Wsu_CountFree() > 0 ? 1 : 0;
  return Aktor_CountFreeRelais(env, 1) > 0 ? 1 : 0;
}

// The code made from id and instance is both stored and handed to the assignment, so the record
// and the relay refer to the same function.
void Heizung_WfRelaisFunktion(Umgebung* env, const BlockKontext* kontext, int16_t* funktion, int8_t* nr, uint8_t id,
                              bool freiesRelais) {
  const uint16_t f = Aktor_MakeFunktion(env, id, kontext->instanz);
  SetzeWort(funktion, f);
  SetzeByte(nr, freiesRelais ? Aktor_AssignFreeRelais(env, f, 0, 0) : Aktor_AssignRelais(env, f, 0));
}

const HeizungWfSlot* Heizung_GetWf(int32_t n) { return Slots::Get(n); }
HeizungWfTeilA* Heizung_WfParameter(int32_t n) { return Slots::Parameter(n); }
HeizungWfTeilRam* Heizung_WfLive(int32_t n) { return Slots::Live(n); }

uint16_t Heizung_WfMenuBasis(int klasse) { return KlasseGueltig(klasse) ? kTypen[klasse].menu : 0xFFFF; }
uint16_t Heizung_WfStatusMenuBasis(int klasse) { return KlasseGueltig(klasse) ? kTypen[klasse].statusMenu : 0xFFFF; }

void Heizung_RegisterWfTypes(Umgebung* env) { Slots::Registriere(env); }
void Heizung_RefreshWfList(Umgebung* env) { Slots::Aktualisiere(env); }

const HeizungWfRecord* Heizung_ResetWfSlot(Umgebung* env, const BlockKontext* kontext) {
  return Slots::Zuruecksetzen(env, kontext);
}
HeizungWfTeilA* Heizung_InitWfSlot(Umgebung* env, const BlockKontext* kontext) {
  return HeizungWf_TeilA(Slots::Anlegen(env, kontext));
}
void Heizung_OnWfDeleted(Umgebung* env, const BlockKontext* kontext) { Slots::Geloescht(env, kontext); }
void* Heizung_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  return Slots::InstanzDaten(env, kontext);
}

// The first test that fails gives the reason, so the order ranks the reasons: a function that is
// not activated reports 6 during a holiday, not 13.
HeizungWfFreigabe Heizung_WfFreigabe(Umgebung* env, const HeizungWfTeilA* p) {
  if (p == nullptr) return {false, HEIZUNG_WF_GRUND_DEAKTIVIERT};
  // The activation fields are read through the start of the record, so HeizungWfTeilA must begin
  // with the layout of AktiviertRecord.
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

int32_t Heizung_HasFreeWf() { return Slots::HatFreien(); }

int32_t Heizung_IsThBwErwaermungAktiv() {
  // Counts from 1 because entry 0 is empty. Hot-water heating stores STATUS_EIN during its run-on
  // too, so the priority lasts until the run-on ends.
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
