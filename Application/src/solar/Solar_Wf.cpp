// The sixteen solar optional-function slots of block group 2: the slot table,
// the type table, the shared create, delete and instance-data hooks, the
// registration of the fourteen classes and the sorted list of the menus.
#include "solar/Solar_Wf.h"

#include <cstdio>

#include "Values_Access.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Filter.h"
#include "solar/Solar.h"
#include "solar/Solar_WfBaustein.h"
#include "solar/Solar_WfTypen.h"

namespace {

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

// Pairs the row handed out by Solar_GetWfTyp with the create conditions, which are read only by
// Solar_WfErzeugenErlaubt. The conditions of a row are joined with OR and must all hold; 0 means
// that the type sets no condition of its own.
struct TypZeile {
  SolarWfTyp typ;
  uint8_t bedingungen;
};

// The index is the type number, so the rows must stay in the order of the SOLAR_WF_* types. Row 0
// stands for a free slot and has no class. Types whose menus follow the slot need sixteen
// consecutive menu numbers: NhUnterdrueckung starts at 478 and Parallelrelais at 494, exactly
// sixteen later, so a moved base must keep that room.
const TypZeile kTypen[SOLAR_WF_TYPEN + 1] = {
    {{"", SOLAR_WF_MAX_FEST, 0, 0xFFFF, 0xFFFF, 0, nullptr, nullptr}, 0},
    {{"Roehrenkollektor", SOLAR_WF_MAX_KOLLEKTOREN, 0, 510, 904, 1, &Solar_WfRoehrenkollektor_Klasse,
      &Solar_WfRoehrenkollektor_Benutzer},
     FREIER_KOLLEKTOR | INSTANZ_KOLLEKTOREN},
    {{"Bypass", SOLAR_WF_MAX_KOLLEKTOREN, 0, 449, 843, 1, &Solar_WfBypass_Klasse, &Solar_WfBypass_Benutzer},
     FREIER_KOLLEKTOR | INSTANZ_KOLLEKTOREN | FREIES_RELAIS},
    {{"KtBypass", SOLAR_WF_MAX_SPEICHER, 0, 452, 846, 1, &Solar_WfKtBypass_Klasse, &Solar_WfKtBypass_Benutzer},
     INSTANZ_EINS},
    {{"Zieltemperatur", SOLAR_WF_MAX_FEST, 1, 545, 939, 1, &Solar_WfZieltemperatur_Klasse,
      &Solar_WfZieltemperatur_Benutzer},
     INSTANZ_EINS},
    {{"Frostschutz", SOLAR_WF_MAX_KOLLEKTOREN, 0, 475, 869, 1, &Solar_WfFrostschutz_Klasse,
      &Solar_WfFrostschutz_Benutzer},
     FREIER_KOLLEKTOR | INSTANZ_KOLLEKTOREN},
    {{"NhUnterdrueckung", SOLAR_WF_MAX_FEST, 16, 478, 872, 0, &Solar_WfNhUnterdrueckung_Klasse,
      &Solar_WfNhUnterdrueckung_Benutzer},
     FREIER_SPEICHER | FREIES_RELAIS},
    {{"Parallelrelais", SOLAR_WF_MAX_FEST, 16, 494, 888, 0, &Solar_WfParallelrelais_Klasse,
      &Solar_WfParallelrelais_Benutzer},
     FREIES_RELAIS},
    {{"Bereitschaft", SOLAR_WF_MAX_FEST, 1, 448, 842, 1, &Solar_WfBereitschaft_Klasse,
      &Solar_WfBereitschaft_Benutzer},
     INSTANZ_EINS},
    {{"ExtWT", SOLAR_WF_MAX_SPEICHER, 0, 470, 864, 1, &Solar_WfExtWT_Klasse, &Solar_WfExtWT_Benutzer},
     FREIER_SPEICHER | INSTANZ_SPEICHER | FREIES_RELAIS},
    {{"DrainBack", SOLAR_WF_MAX_FEST, 1, 453, 847, 1, &Solar_WfDrainBack_Klasse, &Solar_WfDrainBack_Benutzer},
     INSTANZ_EINS | FREIES_RELAIS | FREIER_AKTOR},
    {{"Zwillingspumpe", SOLAR_WF_MAX_FEST, 16, 546, 940, 0, &Solar_WfZwillingspumpe_Klasse,
      &Solar_WfZwillingspumpe_Benutzer},
     FREIES_RELAIS},
    {{"Ueberwaerme", SOLAR_WF_MAX_FEST, 16, 513, 907, 0, &Solar_WfUeberwaerme_Klasse,
      &Solar_WfUeberwaerme_Benutzer},
     FREIER_KOLLEKTOR | FREIES_RELAIS},
    {{"Volumenstromueberwachung", SOLAR_WF_MAX_FEST, 16, 529, 923, 0, &Solar_WfVolumenstromueberwachung_Klasse,
      &Solar_WfVolumenstromueberwachung_Benutzer},
     0},
    {{"Druckueberwachung", SOLAR_WF_MAX_FEST, 16, 454, 848, 0, &Solar_WfDruckueberwachung_Klasse,
      &Solar_WfDruckueberwachung_Benutzer},
     0},  // no relay of its own
};

// The limit of a collector- or store-bound type follows the current layout, not the table: with
// two collectors Bypass may have 2 objects, whatever its maxFest of 0 says. The other types take
// maxFest, such as 16 for Parallelrelais.
int ObjekteHoechstens(const Umgebung* env, const SolarWfTyp& t) {
  switch (t.maxArt) {
    case SOLAR_WF_MAX_KOLLEKTOREN:
      return env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN];
    case SOLAR_WF_MAX_SPEICHER:
      return env->anwendungsBytes[SOLAR_UB_SPEICHER];
    default:
      return t.maxFest;
  }
}

// What a listed object adds: the key in the record of a type with records of
// its own, and a twin pump at fault (status 8) counted for the error value.
void ListenZusatz(const BlockKontext* kontext, Solar_WfTeilRam* live, uint16_t key, RegelungWf::Lauf* lauf) {
  // The row is used without a null test, so the object's class must be one of the types 1 to 14.
  const SolarWfTyp* t = Solar_GetWfTyp(kontext->klasse);
  if (t->eigeneInstanz != 0) {
    char name[64];
    // The value is found by its composed name, for example Solar_Wf1_Bypass_Name for instance 1.
    // The word in the type table must therefore match the value names letter for letter; with a
    // mismatch the id is 0 and the key is silently not written.
    std::snprintf(name, sizeof name, "Solar_Wf%d_%s_Name", kontext->instanz, t->wort);
    const ValueId id = Values_FindIdByName(name);
    if (id != 0) Values_SetRawById(id, key);
  }
  // Only counts here; Solar_RefreshWfList turns the total into the error value once the pass is
  // over.
  if (kontext->klasse == SOLAR_WF_ZWILLINGSPUMPE && live->Status == 8) ++lauf->zaehler;
}

// The solar family for the slot engine.
struct SolarWfArt : RegelungWf::Art<Solar_WfRecord, Solar_WfTeilA, Solar_WfTeilRam, SolarWfSlot,
                                     Solar_Wf_DescriptorOf, Solar_Wf_TeilA, Solar_Wf_TeilRam> {
  static constexpr int8_t GRUPPE = SOLAR_WF_GRUPPE;
  static constexpr int ANZAHL = SOLAR_WF_ANZAHL;
  static constexpr int KLASSEN = SOLAR_WF_TYPEN;
  static constexpr int DATEN = SOLAR_WF_DATEN;
  static constexpr RegelungWfNamen NAMEN = {"Solar_SortierteWf%d_Name", nullptr, "Solar_SortierteWf%d_MenuId",
                                            "Solar_SortierteWf%d_StatusMenuId", "Solar_Wf%d_Name"};
  static constexpr ValueId NEUE_WF_NAME = ValueId_Solar_NeueWfType1_Name;
  static constexpr const auto& REGISTRIERUNG = kSolarWfRegistrierung;
  static constexpr bool PRIORITAETEN = true;
  static constexpr uint8_t NEU_BIT = Solar_Wf_NeueFunktion_Bit;

  static uint8_t* Optionen(TeilA* p) { return &p->Optionen; }
  // Packs two ids into one word: name id 0x0123 and sorted-list id 0x0456 give 0x04560123. Both
  // must fit into 16 bits, and the cast before the shift keeps a high id from running into the
  // sign bit of an int.
  static void SlotZusatz(Slot* s) { s->ids = static_cast<uint32_t>(s->nameId) | static_cast<uint32_t>(s->sortName) << 16; }
  // An unknown type yields an empty pair instead of a pointer into the table.
  static RegelungWfKlasse Einheit(uint8_t typ) {
    const SolarWfTyp* t = Solar_GetWfTyp(typ);
    return t != nullptr ? RegelungWfKlasse{t->klasse, t->benutzer} : RegelungWfKlasse{};
  }
  // Indexes the table directly, so typ must lie in 0 to 14. Type 0 gives 0 objects.
  static int8_t MaxObjekte(const Umgebung* env, uint8_t typ) {
    return static_cast<int8_t>(ObjekteHoechstens(env, kTypen[typ].typ));
  }
  // A stored type this controller does not know.
  static bool Verworfen(int8_t typ) { return typ < 1 || typ > SOLAR_WF_TYPEN; }
  static void Freigeben(Umgebung*, TeilA*) {}
  // The menus of index 1 plus the instance for the types with records of
  // their own, else plus the slot.
  static bool Menus(const BlockKontext* k, RegelungWfMenus* m) {
    const SolarWfTyp* t = Solar_GetWfTyp(k->klasse);
    if (t == nullptr) return false;
    // A Bereitschaft object in slot 7 is instance 1 and uses index 1, while a Parallelrelais in
    // slot 7 uses index 7.
    const int index = t->eigeneInstanz != 0 ? k->instanz : k->objekt;
    *m = {RegelungWf::MenuVon(t->menuBasis, index), RegelungWf::MenuVon(t->statusMenuBasis, index)};
    return true;
  }
  static void Gelistet(const BlockKontext* k, TeilRam* live, uint16_t key, RegelungWf::Lauf* lauf) {
    ListenZusatz(k, live, key, lauf);
  }
};
using Slots = RegelungWf::Familie<SolarWfArt>;

}  // namespace

// Must name each of the fourteen types exactly once. The position matters, not the number: type 9
// stands third and so gets user priority 2.
const uint8_t kSolarWfRegistrierung[SOLAR_WF_TYPEN] = {2, 3, 9, 1, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14};

// The pointer refers to the constant table, so it stays valid and callers need not copy the row.
const SolarWfTyp* Solar_GetWfTyp(int typ) { return typ >= 1 && typ <= SOLAR_WF_TYPEN ? &kTypen[typ].typ : nullptr; }

const SolarWfSlot* Solar_GetWf(int32_t n) { return Slots::Get(n); }
Solar_WfTeilA* Solar_WfParameter(int32_t n) { return Slots::Parameter(n); }
Solar_WfTeilRam* Solar_WfLive(int32_t n) { return Slots::Live(n); }

SolarWfTypParams Solar_GetWfTypeParams(int32_t k) {
  // Outside 1 to 3 all three pointers are null, so a caller has to test them before use.
  if (k < 1 || k > 3) return SolarWfTypParams{};
  return {Solar_WfBypass_DescriptorOf(k), Solar_WfFrostschutz_DescriptorOf(k), Solar_WfRoehrenkollektor_DescriptorOf(k)};
}

// The limit of 5 matches the five entries per instance in the exchanger's shared record.
const Solar_Wf_ExtWTRecord* Solar_GetWfExtWT(int32_t k) {
  return k >= 1 && k <= 5 ? Solar_WfExtWT_DescriptorOf(k) : nullptr;
}

const Solar_WfRecord* Solar_ResetWfParameter(Umgebung* env, const BlockKontext* kontext) {
  return Slots::Zuruecksetzen(env, kontext);
}
// The creation hooks of DrainBack and ExtWT call this first and then reset their own settings
// record, which is separate from the slot.
const Solar_WfRecord* Solar_InitNeueWf(Umgebung* env, const BlockKontext* kontext) {
  return Slots::Anlegen(env, kontext);
}
// Covers the shared part only; a type with its own settings record clears that itself afterwards,
// as DrainBack and ExtWT do.
void Solar_DeleteWfShared(Umgebung* env, const BlockKontext* kontext) { Slots::Geloescht(env, kontext); }
void* Solar_GetWfInstanzDaten(Umgebung* env, const BlockKontext* kontext) {
  return Slots::InstanzDaten(env, kontext);
}

// The exchange record is fetched only once user data exist. Callers must accept null, as the
// drainback does by seeing no loading request.
SolarAustausch* Solar_GetWfAustausch(const Umgebung* env) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetAustausch(env) : nullptr;
}

// The byte is returned writable so that an update can add its mask by OR. Each type has its own
// byte, so a collector taken by a bypass is still free for frost protection.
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
  // Must come before the table access, which has no range check of its own.
  if (kontext->klasse < 1 || kontext->klasse > SOLAR_WF_TYPEN) return 0;
  const uint8_t b = kTypen[kontext->klasse].bedingungen;
  const int kollektoren = env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN];
  const int speicher = env->anwendungsBytes[SOLAR_UB_SPEICHER];
  const uint8_t* belegt = Solar_WfBelegt(env, kontext->klasse);
  // Without a byte for the type, or without user data, nothing counts as taken.
  const uint8_t genommen = belegt != nullptr ? *belegt : 0;
  // With two collectors the full mask is 0b11. If 0b01 is taken, 0b10 remains and creation may go
  // on; if 0b11 is taken, or the layout has no collector, nothing remains and it is refused.
  if ((b & FREIER_KOLLEKTOR) != 0 && (solarwf::Alle(kollektoren) & ~genommen) == 0) return 0;
  if ((b & FREIER_SPEICHER) != 0 && (solarwf::Alle(speicher) & ~genommen) == 0) return 0;
  if ((b & INSTANZ_KOLLEKTOREN) != 0 && kontext->instanz > kollektoren) return 0;
  if ((b & INSTANZ_SPEICHER) != 0 && kontext->instanz > speicher) return 0;
  if ((b & INSTANZ_EINS) != 0 && kontext->instanz > 1) return 0;
  if ((b & FREIES_RELAIS) != 0 && Aktor_CountFreeRelais(env, 0) < 1) return 0;
  if ((b & FREIER_AKTOR) != 0 && Aktor_CountFree() < 1) return 0;
  return 1;
}

int32_t Solar_HasFreeWf() { return Slots::HatFreien(); }

void Solar_RegisterWfTypes(Umgebung* env) { Slots::Registriere(env); }

void Solar_RefreshWfList(Umgebung* env) {
  const RegelungWf::Lauf lauf = Slots::Aktualisiere(env);
  // Written on every refresh, also with 0, so the error disappears once no listed twin pump has
  // status 8. Several faulty pumps still give 1.
  Values_SetRawById(ValueId_Error_ZwillingspumpeFehler, lauf.zaehler != 0 ? 1 : 0);
}
