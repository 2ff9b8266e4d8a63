// Heat meters: block group 7. A heat meter counts the volume that passes
// (from a flow sensor's running total, or from a fixed flow while its
// reference relay runs) and the energy it carries between the flow-side and
// the return-side temperature with the heat capacity of its medium. A pulse
// counter counts the pulses of a flow or pulse input. Both keep their totals
// in settings block B with day, week, month and year counters.
#include "wmz/Wmz.h"

#include <cstdio>
#include <cstring>

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tvm_Calendar.h"
#include "Values_Access.h"
#include "Menu_Tables.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Dialoge.h"
#include "regelung/Regelung_Kanaele.h"
#include "wmz/Wmz_Medien.h"

// InstanzDaten hands out raw bytes that the two process functions cast to these types; a larger
// struct would run into the place of the next meter.
static_assert(sizeof(WmzDaten) <= WMZ_DATEN_GROESSE);
static_assert(sizeof(WmzImpulsDaten) <= WMZ_DATEN_GROESSE);

namespace {

// Serves twice: as the Wh in one unit of the second energy word, and as the value at which the
// running total of a pulse input wraps.
constexpr uint32_t kMilliarde = 1000000000u;
constexpr uint32_t kWoche = 7 * TIME_SECONDS_PER_DAY;

// Input function ids.
constexpr uint8_t kIdVorlauf = 65;        // "Vorlauf WMZ"
constexpr uint8_t kIdRuecklauf = 66;      // "Rücklauf WMZ"
constexpr uint8_t kIdVolumenstrom = 67;   // "Vol.strom WMZ"
constexpr uint8_t kIdImpulszaehler = 75;  // "Impulszähler"

// Menus of meter n: base + n - 1, by class.
constexpr uint16_t kMenuBasis[3] = {0xFFFF, 973, 980};
// Indexed by class; entry 0 belongs to no class and RefreshEintrag never reads it. Object 3 of
// class 1 gets status menu 957 + 3 - 1 = 959.
constexpr uint16_t kStatusMenuBasis[3] = {0xFFFF, 957, 964};

// The tag tells which class the bytes belong to, with 0 for none. The bytes are aligned to 8
// because the heat meter data hold doubles.
struct DatenPlatz {
  uint8_t typTag;
  uint8_t reserviert[7];
  alignas(8) uint8_t daten[WMZ_DATEN_GROESSE];
};
DatenPlatz datenPlaetze[WMZ_ANZAHL];

// One entry more than there are meters: BaueSlots never fills entry 0, which Wmz_Get returns for a
// number out of range.
WmzSlot slots[WMZ_ANZAHL + 1];
bool slotsBereit;

// History: the values of the last eight days, today first.
void VerlaufPush(WmzTeilB* b, bool tagGewechselt, uint32_t, uint32_t wertWh) {
  // The entries are readings of the running Wh word, not amounts per day. Entry 0 is rewritten on
  // each call, so at the change of day it still holds the last reading of the day before, which
  // the shift moves to entry 1. Shifting from the oldest end copies each value before it is
  // overwritten.
  int32_t* v[8] = {&b->Verlauf0_Wh, &b->Verlauf1_Wh, &b->Verlauf2_Wh, &b->Verlauf3_Wh,
                   &b->Verlauf4_Wh, &b->Verlauf5_Wh, &b->Verlauf6_Wh, &b->Verlauf7_Wh};
  if (tagGewechselt)
    for (int i = 7; i >= 1; --i) *v[i] = *v[i - 1];
  *v[0] = static_cast<int32_t>(wertWh);
  // A negative entry 1 counts as not yet filled and takes the current reading, so the difference
  // between the two starts at 0.
  if (*v[1] < 0) *v[1] = *v[0];
}

// Runs its loop once, on the first Wmz_Get; later calls return at the flag. The slots only hold
// pointers and ids, so the meter's values are not copied here.
void BaueSlots() {
  if (slotsBereit) return;
  for (int n = 1; n <= WMZ_ANZAHL; ++n) {
    WmzSlot& s = slots[n];
    s.knoten = Wmz_DescriptorOf(n);
    WmzTeilB* b = Wmz_TeilB(s.knoten);
    s.gespeichert = b;
    s.status = b != nullptr ? &b->Status : nullptr;
    s.impulsZaehler = b != nullptr ? &b->Impulszaehler_Zaehlerstand : nullptr;
    s.impulsStatus = b != nullptr ? &b->Impulszaehler_Status : nullptr;
    s.typTag = &datenPlaetze[n - 1].typTag;
    s.daten = datenPlaetze[n - 1].daten;
    // This id belongs to meter n itself. The three sort ids below belong to place n of the sorted
    // list, which RefreshEintrag fills with whichever meter comes to that place.
    s.nameId = Values_FindInstanceId("Wmz%d_Name", n);
    s.sortName = Values_FindInstanceId("Wmz_SortierterWmz%d_Name", n);
    s.sortMenuId = Values_FindInstanceId("Wmz_SortierterWmz%d_MenuId", n);
    s.sortStatusMenuId = Values_FindInstanceId("Wmz_SortierterWmz%d_StatusMenuId", n);
    s.verlaufPush = VerlaufPush;
  }
  slotsBereit = true;
}

// These three accept any number, because Wmz_Get falls back to slot 0; the result can be null and
// has to be tested before use.
WmzTeilA* Parameter(int n) { return Wmz_TeilA(Wmz_Get(n)->knoten); }
WmzTeilB* Zaehler(int n) { return Wmz_TeilB(Wmz_Get(n)->knoten); }
WmzTeilRam* Live(int n) { return Wmz_TeilRam(Wmz_Get(n)->knoten); }

// Reads the settings from this field on as an activation record, so the activation fields in
// WmzTeilA must keep the order and layout of AktiviertRecord.
AktiviertRecord* Aktiviert(WmzTeilA* p) { return reinterpret_cast<AktiviertRecord*>(&p->Aktiviert_SensorSchalter_Nr); }

// ------------------------------------------------------------------ slots
void Zuruecksetzen(int n) {
  const WmzSlot* s = Wmz_Get(n);
  WmzTeilA* p = Wmz_TeilA(s->knoten);
  WmzTeilB* b = Wmz_TeilB(s->knoten);
  WmzTeilRam* live = Wmz_TeilRam(s->knoten);
  if (p == nullptr || b == nullptr || live == nullptr) return;
  // Clearing everything first also sets Type and Nr to 0. That frees the meter: Wmz_RegisterTypes
  // skips Type 0, and Wmz_HasFree does not count Nr 0. The defaults must therefore follow the
  // clearing.
  std::memset(p, 0, sizeof *p);
  p->Aktiviert_Modus = AKTIVIERT_MODUS_AKTIVIERT;
  // Scaled by 1e-7 in Wmz_Speichere, so this default shows 0.5 units for each Wh.
  p->AlternativAnzeigeFaktor = 5000000;
  // In tenths of a litre per minute: 30 stands for 3.0 l/min, as Wmz_Berechne divides by 10.
  p->Durchfluss_LpMin = 30;
  p->Durchfluss_GpMin = 7;
  p->FrostschutzGehalt = 40;
  Persistents_NotifyChanged(p, sizeof *p, 0);
  Persistents_ResetRange(b, sizeof *b, 0);
  std::memset(live, 0, sizeof *live);
  // Its working data go as well: a meter created here later, of either class,
  // starts from the totals of its own first cycle.
  *s->typTag = 0;
}

uint8_t ErzeugenErlaubtWmz(Umgebung*, const BlockKontext*) { return 1; }

// At most three pulse counters: the user number offered for the next one.
uint8_t ErzeugenErlaubtImpuls(Umgebung*, const BlockKontext* kontext) {
  return kontext->benutzerNr <= WMZ_MAX_IMPULSZAEHLER ? 1 : 0;
}

void Erzeugt(Umgebung*, const BlockKontext* kontext) {
  // The reset has to come first, since it would wipe the type and number written below. Those two
  // let Wmz_RegisterTypes set up the same object again from the stored settings.
  Zuruecksetzen(kontext->objekt);
  WmzTeilA* p = Parameter(kontext->objekt);
  if (p == nullptr) return;
  p->Type = static_cast<int8_t>(kontext->klasse);
  p->Nr = static_cast<int8_t>(kontext->instanz);
  p->Aktiviert_Modus = AKTIVIERT_MODUS_AKTIVIERT;
  // While this bit is set, Wmz_RegisterTypes registers the meter but flags it as not to be
  // processed.
  p->Optionen = static_cast<uint8_t>(p->Optionen | Wmz_NeueFunktion_Bit);
  Persistents_NotifyChanged(p, sizeof *p, 0);
}

void Geloescht(Umgebung*, const BlockKontext* kontext) { Zuruecksetzen(kontext->objekt); }

void* InstanzDaten(Umgebung*, const BlockKontext* kontext) {
  // The range is tested before the slot is used, because slot 0 has no tag pointer to read
  // through.
  if (kontext->objekt < 1 || kontext->objekt > WMZ_ANZAHL) return nullptr;
  const WmzSlot* s = Wmz_Get(kontext->objekt);
  // Zuruecksetzen sets the tag to 0, so a meter newly created in the same class also fails this
  // comparison and gets cleared data.
  if (*s->typTag != kontext->klasse) {
    // A slot taken over by the other class starts clean.
    *s->typTag = kontext->klasse;
    std::memset(s->daten, 0, WMZ_DATEN_GROESSE);
  }
  return s->daten;
}

// Binds a sensor of the meter; an input without the capability reads as none,
// and the stored choice is kept so that the setting survives a module that is
// briefly missing.
uint16_t Binde(Umgebung* env, bool aktiv, const int8_t* sensorNr, uint16_t maske, uint8_t id, uint8_t index) {
  // For an option that is off the result is 0. For sensor 3 this 0 makes Wmz_Berechne count the
  // fixed flow instead of a sensor.
  if (!aktiv) return 0;
  Sensor_MeldeBindung(sensorNr, maske);
  const int8_t nr = *sensorNr;
  // The range test stands first so that the mask is only asked for a valid input number. On
  // failure the result is the function built from id and index, not the plain 0 of an option that
  // is off.
  if (nr < 1 || nr > TCC_MAX_EINGAENGE || (Tcc_GetEingangsMaske(env, nr) & maske) == 0)
    return Tcc_ErzeugeEingangsFunktion(id, index);
  return Tcc_DefiniereEingangsFunktion(env, nr, maske, id, index);
}

// The switch that activates the meter, of either class.
void BindeAktiviert(Umgebung* env, WmzTeilA* p) {
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(p));
}

void AktualisiereWmz(Umgebung* env, const BlockKontext* kontext) {
  WmzTeilA* p = Parameter(kontext->objekt);
  WmzTeilRam* live = Live(kontext->objekt);
  if (p == nullptr || live == nullptr) return;
  const uint8_t index = kontext->benutzerNr;
  // The bound functions are kept in the live part, from where Wmz_RahmenLaden copies them into the
  // frame in each cycle.
  live->Sensor1_Funktion = Binde(env, true, &p->Sensor1_Nr, SENSOR_FAEHIGKEIT_TEMPERATUR, kIdVorlauf, index);
  live->Sensor2_Funktion = Binde(env, true, &p->Sensor2_Nr, SENSOR_FAEHIGKEIT_TEMPERATUR, kIdRuecklauf, index);
  live->Sensor3_Funktion = Binde(env, (p->Optionen & Wmz_OVolumenstromSensor_Bit) != 0, &p->Sensor3_Nr,
                                 SENSOR_FAEHIGKEIT_VOLUMENSTROM, kIdVolumenstrom, index);
  BindeAktiviert(env, p);
}

void AktualisiereImpuls(Umgebung* env, const BlockKontext* kontext) {
  WmzTeilA* p = Parameter(kontext->objekt);
  WmzTeilRam* live = Live(kontext->objekt);
  if (p == nullptr || live == nullptr) return;
  // Wmz_ImpulszaehlerSchritt counts by the stored input number and does not read this function.
  live->Impulszaehler_Sensor1_Funktion = Binde(env, true, &p->Impulszaehler_Sensor1_Nr, SENSOR_FAEHIGKEIT_VOLUMENSTROM,
                                               kIdImpulszaehler, kontext->benutzerNr);
  BindeAktiviert(env, p);
}

// The running total and the current flow of the flow sensor on an input.
bool Volumenstrom(int eingang, uint32_t* total, uint32_t* lph) {
  const SensorVolumenstromRecord* rec = SensorVolumenstrom_GetRecord(eingang);
  const SensorVolumenstromTeilB* b = SensorVolumenstrom_TeilB(rec);
  const SensorVolumenstromTeilRam* ram = SensorVolumenstrom_TeilRam(rec);
  if (eingang < 1 || b == nullptr || ram == nullptr) {
    *total = 0;
    *lph = 0;
    return false;
  }
  *total = b->TotalWertInternal_L;
  *lph = ram->Wert_LpH;
  return true;
}

// Returns 0 both for function 0 and for a function that is bound to no input; real inputs start at
// 1.
uint8_t EingangVon(Umgebung* env, uint16_t funktion) {
  uint8_t eingang = 0;
  uint16_t maske = 0;
  if (funktion == 0 || Tcc_GetEingangByFunktion(env, funktion, &eingang, &maske) == 0) return 0;
  return eingang;
}

void LadeWmz(Umgebung* env, const BlockKontext* kontext, void* rahmen) {
  Wmz_RahmenLaden(env, Parameter(kontext->objekt), Live(kontext->objekt), static_cast<WmzRahmen*>(rahmen));
}

int32_t SpeichereWmz(Umgebung* env, const BlockKontext* kontext, void* rahmen, void*) {
  Wmz_Speichere(Wmz_Get(kontext->objekt), static_cast<const WmzRahmen*>(rahmen), env->systemdatum);
  return 0;
}

// Frame defaults, load, instance data, computation, store.
int32_t VerarbeiteWmz(Umgebung* env, const BlockKontext* kontext) {
  WmzRahmen rahmen{};
  // This default only lasts until the parameters are loaded: Wmz_RahmenLaden sets the flag in both
  // of its branches.
  rahmen.aktiviert = 1;
  Tcc_LadeParameter(env, kontext, &rahmen);
  WmzDaten* daten = static_cast<WmzDaten*>(Tcc_GetInstanzDaten(env, kontext));
  // Without instance data the computation runs on an empty record that is thrown away. A flow
  // sensor then only sets its baseline and counts nothing, and fractions of litres and Wh are lost
  // from cycle to cycle.
  WmzDaten ohneDaten{};
  Wmz_Berechne(env, &rahmen, daten != nullptr ? daten : &ohneDaten);
  return Tcc_SpeichereErgebnisse(env, kontext, &rahmen, daten);
}

int32_t VerarbeiteImpuls(Umgebung* env, const BlockKontext* kontext) {
  WmzImpulsDaten* daten = static_cast<WmzImpulsDaten*>(Tcc_GetInstanzDaten(env, kontext));
  // With the empty substitute record the current total becomes the baseline in each cycle, so no
  // pulses are counted.
  WmzImpulsDaten ohneDaten{};
  Wmz_ImpulszaehlerSchritt(env, kontext->objekt, daten != nullptr ? daten : &ohneDaten, env->systemdatum);
  return 0;
}

uint32_t SignaturWmz() { return 0x574D5A31u; }
uint32_t SignaturImpuls() { return 0x574D5A32u; }

constexpr BlockKlassenBeschreibung kKlasseWmz = {SignaturWmz, nullptr, nullptr, VerarbeiteWmz, nullptr, nullptr};
constexpr BlockKlassenBeschreibung kKlasseImpuls = {SignaturImpuls, nullptr, nullptr, VerarbeiteImpuls, nullptr,
                                                    nullptr};
constexpr BlockKlassenBenutzerFunktionen kBenutzerWmz = {ErzeugenErlaubtWmz, Erzeugt, Geloescht, AktualisiereWmz,
                                                         InstanzDaten, LadeWmz, SpeichereWmz};
// The last two entries, load and store, stay empty because Wmz_ImpulszaehlerSchritt reads the
// settings and writes the counters itself.
constexpr BlockKlassenBenutzerFunktionen kBenutzerImpuls = {
    ErzeugenErlaubtImpuls, Erzeugt, Geloescht, AktualisiereImpuls, InstanzDaten, nullptr, nullptr};

// ----------------------------------------------------------------- counters
struct Wechsel {
  bool tag, woche, monat, jahr;
};

// Compares the time of the last step with now and records now.
Wechsel Zeitwechsel(WmzTeilB* b, uint32_t jetzt) {
  // On the first step of a meter there is no earlier time to compare with. Taking the current time
  // makes all four comparisons equal, so no counter is turned over.
  if ((b->Status & Wmz_LokaleZeitGueltig_Bit) == 0) {
    b->Status = static_cast<uint8_t>(b->Status | Wmz_LokaleZeitGueltig_Bit);
    b->LokaleZeit = jetzt;
  }
  int jahrAlt = 0, monatAlt = 0, jahr = 0, monat = 0;
  Time_SplitSeconds(b->LokaleZeit, &jahrAlt, &monatAlt, nullptr, nullptr, nullptr, nullptr, nullptr);
  Time_SplitSeconds(jetzt, &jahr, &monat, nullptr, nullptr, nullptr, nullptr, nullptr);
  Wechsel w{};
  // Whole days are compared: 86399 s is day 0 and 86400 s is day 1. The test is for inequality, so
  // a clock that is set back also turns the day, and a gap of several days turns it just once.
  w.tag = b->LokaleZeit / TIME_SECONDS_PER_DAY != jetzt / TIME_SECONDS_PER_DAY;
  // 2001-01-01 was a Monday: weeks turn on Monday 00:00.
  w.woche = b->LokaleZeit / kWoche != jetzt / kWoche;
  // The year is compared too, so a meter last run in May and next run in May a year later still
  // changes the month.
  w.monat = monatAlt != monat || jahrAlt != jahr;
  w.jahr = jahrAlt != jahr;
  // Must follow the comparisons, which need the time of the last step.
  b->LokaleZeit = jetzt;
  return w;
}

// The counter block changed in a cycle: it goes to the store with its next
// write, not at once.
void ZaehlerGeaendert(WmzTeilB* b) { Persistents_NotifyChanged(b, sizeof *b, 1); }

// Adds Wh to a pair of words, carrying each 10^9 Wh into the second word,
// which stays below 1000.
void AddiereEnergie(uint32_t* wh, uint32_t* gwh, uint32_t summand) {
  // With 999999900 Wh stored, adding 250 leaves 150 Wh and raises the second word by 1. When that
  // word reaches 1000 it drops back to 0, so a pair wraps at 10^12 Wh.
  Tcc_AddiereMitUebertrag(wh, summand, gwh);
  while (*gwh >= 1000) *gwh -= 1000;
}

}  // namespace

// -------------------------------------------------------------- interface
const WmzSlot* Wmz_Get(int32_t n) {
  // Building on demand lets any function here run before Wmz_RegisterTypes. The result is never
  // null, but for a number out of range it is the empty slot 0.
  BaueSlots();
  return n >= 1 && n <= WMZ_ANZAHL ? &slots[n] : &slots[0];
}

void Wmz_RegisterTypes(Umgebung* env) {
  // The order matters: the group first, then its classes with their functions, then the objects of
  // those classes, and the update last, when the objects exist.
  Tcc_DefiniereBlockGruppe(env, WMZ_GRUPPE, 2, WMZ_ANZAHL);
  Tcc_DefiniereBlockKlasse(env, WMZ_GRUPPE, WMZ_KLASSE_WMZ, WMZ_ANZAHL, &kKlasseWmz);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, WMZ_GRUPPE, WMZ_KLASSE_WMZ, &kBenutzerWmz);
  // The class itself is given room for all meters; the lower limit for pulse counters is kept by
  // ErzeugenErlaubtImpuls.
  Tcc_DefiniereBlockKlasse(env, WMZ_GRUPPE, WMZ_KLASSE_IMPULSZAEHLER, WMZ_ANZAHL, &kKlasseImpuls);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, WMZ_GRUPPE, WMZ_KLASSE_IMPULSZAEHLER, &kBenutzerImpuls);
  for (int n = 1; n <= WMZ_ANZAHL; ++n) {
    const WmzTeilA* p = Parameter(n);
    if (p == nullptr || p->Type == 0) continue;
    // The stored type and number are used again, so a meter keeps its identity over a restart. One
    // that cannot be defined is passed over and the others still register.
    if (Tcc_DefiniereBlockObjekt(env, WMZ_GRUPPE, p->Type, static_cast<int8_t>(n), p->Nr) == 0) continue;
    if ((p->Optionen & Wmz_NeueFunktion_Bit) != 0)
      Tcc_SetBlockObjektFlags(env, WMZ_GRUPPE, static_cast<int8_t>(n), TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  }
  Tcc_AktualisiereBloecke(env, WMZ_GRUPPE, 0, 1);
}

namespace {

// Called once for each object in sorted order; the context points to the next free place of the
// list.
void RefreshEintrag(const BlockKontext* kontext, void* rueckrufKontext) {
  int* k = static_cast<int*>(rueckrufKontext);
  WmzTeilRam* live = Live(kontext->objekt);
  // The class test protects the two menu tables, which have entries for classes 1 and 2 only. An
  // object turned away here does not advance the place, so the list has no gaps.
  if (live == nullptr || *k > WMZ_ANZAHL || kontext->klasse < 1 || kontext->klasse > 2) return;
  const uint16_t key = static_cast<uint16_t>(Regelung_PackWfKey(static_cast<int8_t>(kontext->klasse),
                                                                static_cast<int8_t>(kontext->benutzerNr)));
  // Menus follow the object number, not the place in the list: object 2 of class 1 gets 973 + 2 -
  // 1 = 974 wherever it is sorted.
  const uint16_t menu = static_cast<uint16_t>(kMenuBasis[kontext->klasse] + kontext->objekt - 1);
  const uint16_t status = static_cast<uint16_t>(kStatusMenuBasis[kontext->klasse] + kontext->objekt - 1);
  live->Name = key;
  live->MenuId = menu;
  const WmzSlot* position = Wmz_Get(*k);
  Values_SetRawById(position->sortName, key);
  Values_SetRawById(position->sortMenuId, menu);
  Values_SetRawById(position->sortStatusMenuId, status);
  ++*k;
}

}  // namespace

void Wmz_RefreshList(Umgebung* env) {
  int k = 1;
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, WMZ_GRUPPE, 0, 1, RefreshEintrag, &k);
  // Goes on where the callback stopped: after two listed meters k is 3, and the places from 3 on
  // are emptied so that no deleted meter stays visible.
  for (; k <= WMZ_ANZAHL; ++k) {
    const WmzSlot* e = Wmz_Get(k);
    Values_SetRawById(e->sortName, 0);
    Values_SetRawById(e->sortMenuId, 0xFFFF);
    Values_SetRawById(e->sortStatusMenuId, 0xFFFF);
  }
  Values_SetRawById(ValueId_Wmz_NeuerWmzTypeWmz_Name, Regelung_GetNeueWfKey(env, WMZ_GRUPPE, WMZ_KLASSE_WMZ));
  Values_SetRawById(ValueId_Wmz_NeuerWmzTypeImpulszaehler_Name,
                    Regelung_GetNeueWfKey(env, WMZ_GRUPPE, WMZ_KLASSE_IMPULSZAEHLER));
}

int32_t Wmz_HasFree() {
  int belegt = 0;
  for (int n = 1; n <= WMZ_ANZAHL; ++n) {
    // A meter counts as taken by its stored number, whichever class it has.
    const WmzTeilA* p = Parameter(n);
    if (p != nullptr && p->Nr != 0) ++belegt;
  }
  return belegt < WMZ_ANZAHL ? 1 : 0;
}

void Wmz_RahmenLaden(Umgebung* env, const WmzTeilA* p, const WmzTeilRam* live, WmzRahmen* r) {
  // A meter without its parts is treated as switched off, so Wmz_Berechne leaves through its first
  // branch.
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->sensor1Funktion = live->Sensor1_Funktion;
  r->sensor2Funktion = live->Sensor2_Funktion;
  r->sensor3Funktion = live->Sensor3_Funktion;
  // The status query takes a writable record, so it gets a copy and cannot alter the stored
  // settings.
  WmzTeilA kopie = *p;
  r->aktiviert = Regelung_GetAktiviertStatus(env, 1, Aktiviert(&kopie)) == SCHALT_STATUS_EIN ? 1 : 0;
  uint32_t total = 0, lph = 0;
  // Without a flow sensor both values stay 0.
  if (r->sensor3Funktion != 0) Volumenstrom(EingangVon(env, r->sensor3Funktion), &total, &lph);
  r->sensorTotal = total;
  r->durchfluss = static_cast<uint16_t>(lph > 0xFFFF ? 0xFFFF : lph);
  if ((p->Optionen & Wmz_OVolumenstromSensor_Bit) != 0) {
    // With a flow sensor the reference relay is only a gate, and only if its option is set.
    // Without one, in the other branch, the relay drives the fixed flow and the gate flag keeps
    // the 0 of the fresh frame.
    const bool gesperrt = (p->Optionen & Wmz_OBezugsrelais1_Bit) != 0;
    r->gesperrtDurchBezug = gesperrt ? 1 : 0;
    r->bezugsRelais = gesperrt ? static_cast<uint8_t>(p->Bezugsrelais1_Nr) : 0;
    r->festerDurchfluss = 0;
  } else {
    r->bezugsRelais = static_cast<uint8_t>(p->Bezugsrelais1_Nr);
    r->festerDurchfluss = static_cast<uint16_t>(p->Durchfluss_LpMin > 0xFFFF ? 0xFFFF : p->Durchfluss_LpMin);
  }
  r->medium = static_cast<uint8_t>(p->FrostschutzArt);
  r->konzentration = static_cast<uint8_t>(p->FrostschutzGehalt);
}

void Wmz_Berechne(Umgebung* env, WmzRahmen* r, WmzDaten* d) {
  // The instance data are emptied as well, so after switching on again the sensor total becomes a
  // new baseline and the volume that passed meanwhile is not counted.
  if (!r->aktiviert) {
    *d = WmzDaten{};
    r->status = 6;
    r->leistung = 0;
    r->durchfluss = 0;
    r->liter = 0;
    r->energie = 0;
    return;
  }
  uint8_t status1 = 0, status2 = 0;
  // Temperatures come in tenths of a degree; the 16-bit cast keeps the sign of readings below
  // zero.
  int32_t t1 = static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, r->sensor1Funktion, &status1));
  int32_t t2 = static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, r->sensor2Funktion, &status2));

  uint32_t liter = 0;
  uint32_t durchfluss = 0;
  if (r->sensor3Funktion != 0) {
    uint8_t status3 = 0;
    Tcc_LeseEingangByFunktion(env, r->sensor3Funktion, &status3);
    const uint8_t eingang = EingangVon(env, r->sensor3Funktion);
    // A bad reading stores input 0, which matches no real input. The first good reading therefore
    // sets the baseline again, and volume that passes during the fault is not counted.
    if (eingang != d->sensorEingang || status3 != TCC_STATUS_GUELTIG) {
      // Another sensor or a bad reading: start again from the current total,
      // so that no jump is counted.
      d->sensorEingang = status3 == TCC_STATUS_GUELTIG ? eingang : 0;
      d->letzterTotal = r->sensorTotal;
    }
    liter = static_cast<uint32_t>(Tcc_BerechneZaehlerDifferenz(&d->letzterTotal, r->sensorTotal));
    // Drops the part litre left over from a time with fixed flow.
    d->bruchLiter = 0.0;
    durchfluss = r->durchfluss;
  } else {
    uint8_t relaisStatus = 0;
    const uint8_t relais =
        r->bezugsRelais != 0 ? Tcc_LeseRelais(env, static_cast<int8_t>(r->bezugsRelais), &relaisStatus) : 0;
    const double anteil = relais / 100.0;
    // Each call adds the litres of one second, so the amounts are right only if the function runs
    // once a second. A setting of 30 with the relay at 100 gives 3.0 l/min, or 0.05 litres a call,
    // about one whole litre in 20 calls.
    const double literProSekunde = anteil * (r->festerDurchfluss / 10.0) / 60.0;
    if (literProSekunde > 0.0) {
      d->bruchLiter += literProSekunde;
      // Only whole litres are passed on; the remainder waits in bruchLiter for later cycles.
      const double ganz = static_cast<double>(static_cast<uint32_t>(d->bruchLiter));
      liter = static_cast<uint32_t>(ganz);
      d->bruchLiter -= ganz;
    }
    // In litres per hour, like the sensor's flow: 30 / 10 * 60 = 180.
    durchfluss = static_cast<uint32_t>(anteil * r->festerDurchfluss / 10.0 * 60.0);
    // Input 0 makes a sensor that is bound later start from its current total.
    d->sensorEingang = 0;
  }
  // The gate acts after the sensor difference is taken, so litres that pass while the relay is off
  // are dropped and not added later. A gate without a relay number blocks all counting.
  if (r->gesperrtDurchBezug) {
    uint8_t relaisStatus = 0;
    const uint8_t bezug =
        r->bezugsRelais != 0 ? Tcc_LeseRelais(env, static_cast<int8_t>(r->bezugsRelais), &relaisStatus) : 0;
    if (bezug == 0) {
      liter = 0;
      durchfluss = 0;
    }
  }
  r->liter = 0;
  r->energie = 0;
  Tcc_AddiereZaehler(&r->liter, liter);

  double leistung = 0.0;
  // Without two valid temperatures no energy or power is computed, but the litres found above
  // still count.
  if (status1 != TCC_STATUS_GUELTIG || status2 != TCC_STATUS_GUELTIG) {
    r->status = 8;
  } else {
    if (env != nullptr && env->temperaturEinheit == 1) {
      // Converts tenths of a degree Fahrenheit to tenths of a degree Celsius: 1220 becomes 900 * 5
      // / 9 = 500, that is 50.0.
      t1 = (t1 - 320) * 5 / 9;
      t2 = (t2 - 320) * 5 / 9;
    }
    const double c = Wmz_GetWaermekapazitaet(t1 / 10.0, t2 / 10.0, r->medium, r->konzentration);
    // For 60.0 and 40.0 degrees and a capacity of 1.16 this is 200 * 1.16 / 10 = 23.2.
    const double jeLiter = (t1 - t2) * c / 10.0;  // Wh per litre
    if (liter > 0) {
      const double energie = jeLiter * liter;
      // A return side warmer than the flow side gives a negative value, which is left out, so the
      // energy counters never run backwards.
      if (energie > 0.0) {
        d->bruchWh += energie;
        const double ganz = static_cast<double>(static_cast<uint32_t>(d->bruchWh));
        // Keeps the part below 1 Wh: of 23.2 Wh the frame gets 23, and 0.2 is carried to the next
        // litre.
        d->bruchWh -= ganz;
        Tcc_AddiereZaehler(&r->energie, static_cast<uint32_t>(ganz));
      }
    }
    // Power follows the flow of every cycle, not only the cycles that
    // complete a litre, so it does not flicker between its value and 0.
    leistung = jeLiter * durchfluss;
    r->status = 10;
  }
  // Wh per litre times litres per hour gives watts: 23.2 * 180 = 4176. Negative power is shown as
  // 0, which also keeps the conversion to unsigned valid.
  r->leistung = leistung > 0.0 ? static_cast<uint32_t>(leistung) : 0;
  r->durchfluss = static_cast<uint16_t>(durchfluss > 0xFFFF ? 0xFFFF : durchfluss);
}

void Wmz_Speichere(const WmzSlot* slot, const WmzRahmen* r, uint32_t jetzt) {
  WmzTeilA* p = Wmz_TeilA(slot->knoten);
  WmzTeilB* b = Wmz_TeilB(slot->knoten);
  WmzTeilRam* live = Wmz_TeilRam(slot->knoten);
  if (p == nullptr || b == nullptr || live == nullptr) return;
  // The periods are turned over before anything is added, so the amount of this cycle belongs to
  // the new day, week, month or year.
  const Wechsel w = Zeitwechsel(b, jetzt);
  if (w.tag) {
    // The running values must be copied before they are set to 0; the blocks for week, month and
    // year work the same way.
    b->WertGestern_Wh = b->WertHeute_Wh;
    b->WertGestern_GWh = b->WertHeute_GWh;
    b->VolumenGestern_L = b->VolumenHeute_L;
    b->WertHeute_Wh = b->WertHeute_GWh = b->VolumenHeute_L = 0;
  }
  if (w.woche) {
    b->WertVorwoche_Wh = b->WertWoche_Wh;
    b->WertVorwoche_GWh = b->WertWoche_GWh;
    b->VolumenVorwoche_L = b->VolumenWoche_L;
    b->WertWoche_Wh = b->WertWoche_GWh = b->VolumenWoche_L = 0;
  }
  if (w.monat) {
    b->WertVormonat_Wh = b->WertMonat_Wh;
    b->WertVormonat_GWh = b->WertMonat_GWh;
    b->VolumenVormonat_L = b->VolumenMonat_L;
    b->WertMonat_Wh = b->WertMonat_GWh = b->VolumenMonat_L = 0;
  }
  if (w.jahr) {
    b->WertVorjahr_Wh = b->WertJahr_Wh;
    b->WertVorjahr_GWh = b->WertJahr_GWh;
    b->VolumenVorjahr_L = b->VolumenJahr_L;
    b->WertJahr_Wh = b->WertJahr_GWh = b->VolumenJahr_L = 0;
  }
  // A single-word total kept beside the Wh and GWh pair below.
  Tcc_AddiereZaehler(&b->WertIntern_Wh, r->energie);
  AddiereEnergie(&b->Wert_Wh, &b->Wert_GWh, r->energie);
  AddiereEnergie(&b->WertHeute_Wh, &b->WertHeute_GWh, r->energie);
  AddiereEnergie(&b->WertWoche_Wh, &b->WertWoche_GWh, r->energie);
  AddiereEnergie(&b->WertMonat_Wh, &b->WertMonat_GWh, r->energie);
  AddiereEnergie(&b->WertJahr_Wh, &b->WertJahr_GWh, r->energie);
  Tcc_AddiereZaehler(&b->Volumen_L, r->liter);
  Tcc_AddiereZaehler(&b->VolumenHeute_L, r->liter);
  Tcc_AddiereZaehler(&b->VolumenWoche_L, r->liter);
  Tcc_AddiereZaehler(&b->VolumenMonat_L, r->liter);
  Tcc_AddiereZaehler(&b->VolumenJahr_L, r->liter);
  const double gesamt = static_cast<double>(b->Wert_Wh) + static_cast<double>(b->Wert_GWh) * kMilliarde;
  // With the default factor 5000000, 1000 Wh give 1000 * 1e-7 * 5000000 = 500.
  const double alternativ = gesamt * 1e-7 * p->AlternativAnzeigeFaktor;
  // Converting a double too large for 32 bits is undefined, so the value is capped first.
  live->AlternativWert = alternativ >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(alternativ);
  live->Leistung_W = r->leistung;
  // Only the Wh word is handed on, without the GWh word.
  if (slot->verlaufPush != nullptr) slot->verlaufPush(b, w.tag, jetzt, b->Wert_Wh);
  ZaehlerGeaendert(b);
}

void Wmz_ImpulszaehlerSchritt(Umgebung* env, int n, WmzImpulsDaten* d, uint32_t jetzt) {
  WmzTeilA* p = Parameter(n);
  WmzTeilB* b = Zaehler(n);
  WmzTeilRam* live = Live(n);
  if (p == nullptr || b == nullptr || live == nullptr) return;
  const Wechsel w = Zeitwechsel(b, jetzt);
  // Unlike the heat meter, a pulse counter keeps no values of the previous period; the old counts
  // are simply dropped.
  if (w.tag) b->Impulszaehler_ZaehlerstandHeute = 0;
  if (w.woche) b->Impulszaehler_ZaehlerstandWoche = 0;
  if (w.monat) b->Impulszaehler_ZaehlerstandMonat = 0;
  if (w.jahr) b->Impulszaehler_ZaehlerstandJahr = 0;

  const uint8_t eingang = static_cast<uint8_t>(p->Impulszaehler_Sensor1_Nr);
  // Totals of two inputs have nothing in common, so a change of input asks for a new baseline.
  if (eingang != d->eingang) {
    d->eingang = eingang;
    d->gestartet = 0;
  }
  uint32_t total = 0, rate = 0;
  if (!Volumenstrom(eingang, &total, &rate)) d->gestartet = 0;
  if (!d->gestartet) {
    d->gestartet = 1;
    d->letzterTotal = total;
  }
  // Computed with sign in 64 bits, so that a wrapped total shows up as a negative difference.
  int64_t differenz = static_cast<int64_t>(total) - d->letzterTotal;
  d->letzterTotal = total;
  // After a wrap from 999999990 to 5 the difference is -999999985, and adding 10^9 gives the 15
  // pulses that really came.
  if (differenz < 0) differenz += kMilliarde;

  WmzTeilA kopie = *p;
  // Tested only after the baseline has moved on, so pulses that arrive while the counter is
  // switched off are discarded and not caught up later.
  if (Regelung_GetAktiviertStatus(env, 1, Aktiviert(&kopie)) != SCHALT_STATUS_EIN) {
    live->Impulszaehler_Impulsrate = 0;
    // The period counters may have been set to 0 above, so the block is reported as changed here
    // too.
    ZaehlerGeaendert(b);
    return;
  }
  if (differenz > 0) {
    const uint32_t dz = static_cast<uint32_t>(differenz);
    Tcc_AddiereZaehler(&b->Impulszaehler_Zaehlerstand, dz);
    Tcc_AddiereZaehler(&b->Impulszaehler_ZaehlerstandHeute, dz);
    Tcc_AddiereZaehler(&b->Impulszaehler_ZaehlerstandWoche, dz);
    Tcc_AddiereZaehler(&b->Impulszaehler_ZaehlerstandMonat, dz);
    Tcc_AddiereZaehler(&b->Impulszaehler_ZaehlerstandJahr, dz);
  }
  live->Impulszaehler_Impulsrate = rate;
  ZaehlerGeaendert(b);
}

namespace {

// The meter whose base value id the row's second value holds.
void ImpulszaehlerLoeschen(const MenuItem* item, uint32_t ja) {
  // Runs as the answer of the confirmation dialog; a no leaves everything unchanged.
  if (!ja || item == nullptr) return;
  const int n = Wmz_NummerVonWert(item->secondValue);
  WmzTeilB* b = n >= 1 ? Zaehler(n) : nullptr;
  if (b == nullptr) return;
  // Only the main count is cleared; the counts for day, week, month and year go on.
  b->Impulszaehler_Zaehlerstand = 0;
  b->Impulszaehler_Status = static_cast<uint8_t>(b->Impulszaehler_Status & ~Wmz_Impulszaehler_UebertragGesperrt_Bit);
  Persistents_NotifyChanged(b, sizeof *b, 0);
}

}  // namespace

int32_t Wmz_NummerVonWert(ValueId id) {
  // The distance between the first two meters is taken as the block size of every meter, so the
  // value ids must be laid out in equal steps. With bases 100 and 140, id 145 belongs to meter 2.
  const int32_t abstand = Wmz_IdOf(2) - Wmz_IdOf(1);
  for (int n = 1; n <= WMZ_ANZAHL; ++n) {
    const int32_t basis = Wmz_IdOf(n);
    // A base of 0 means that the meter has no values, and it is skipped.
    if (basis != 0 && id >= basis && id < basis + abstand) return n;
  }
  return -1;
}

void Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(const MenuItem* item) {
  // Nothing is cleared here; the dialog calls ImpulszaehlerLoeschen with the answer.
  Menu_ConfirmDelete(item, ImpulszaehlerLoeschen);
}

void Wmz_Reset() {
  // Clears only the working data and their tags; settings and stored totals stay. The slots keep
  // pointing at the same places, and the next cycle takes the current totals as baseline.
  for (DatenPlatz& d : datenPlaetze) d = DatenPlatz{};
}
