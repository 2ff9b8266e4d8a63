/*
 * Connects the heating circuits to the controller's block framework: it registers the circuits in
 * use, ties their stored settings to inputs and relays, and runs one control pass for a circuit.
 * Registration hands the framework two callback tables. Through them Aktualisieren turns sensor
 * and relay numbers into function codes, and LadeParameter copies settings and codes into a frame
 * that lives for one pass. Prozess then has inputs read, the calculation done and the actuators
 * driven, and Speichere carries the results back into live data. Codes must therefore be bound
 * before a pass reads them. State kept between passes sits in daten, the records behind slots and
 * the holiday entry countdown.
 */
#include "heizung/Heizung_Heizkreis.h"

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tvm_Fatal.h"
#include "Values_Access.h"
#include "heizung/Anlage_Wf.h"
#include "heizung/Heizung_Bausteine.h"
#include "heizung/Heizung_HeizkreisRegelung.h"
#include "heizung/Heizung_Relais.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Schalten.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"

namespace {

using HeizungBaustein::Einheit;
using HeizungBaustein::SetzeByte;
using HeizungBaustein::SetzeWort;

// Start offset for circuit 1; each further circuit lies HEIZKREIS_DATEN higher. The code here only
// tests the offset for zero, while the data itself comes from the array below.
constexpr uint32_t kDatenBasis = 4832;
// Cycles a holiday days' edit counts as open without word from the display:
// the operator is logged out after as many display ticks.
constexpr int32_t kUrlaubEingabeZyklen = 1800;

// Raw bytes for the state each circuit carries from one pass to the next. They are read as
// HeizkreisZustand, hence the alignment, and HEIZKREIS_DATEN must not be smaller than that type.
alignas(8) uint8_t daten[HEIZKREIS_ANZAHL][HEIZKREIS_DATEN];
// Index 0 is never filled and stays all zero. It is the answer for circuit numbers out of range,
// so callers can follow the slot pointer and find null members.
HeizkreisSlot slots[HEIZKREIS_ANZAHL + 1];
bool slotsBereit;
// A countdown, not a flag: any value other than 0 means the holiday days are still being entered.
// One countdown serves all circuits.
int32_t urlaubEingabe;

// Runs at the first lookup and returns at once afterwards, so the descriptors and addresses
// entered here stay fixed for the rest of the run.
void BaueSlots() {
  if (slotsBereit) return;
  for (int n = 1; n <= HEIZKREIS_ANZAHL; ++n) {
    HeizkreisSlot& s = slots[n];
    s.node = Heizkreis_DescriptorOf(n);
    s.dataOffset = kDatenBasis + HEIZKREIS_DATEN * static_cast<uint32_t>(n - 1);
    // Value ids come in adjoining windows of HEIZKREIS_FENSTER: circuit 1 starts at
    // HEIZKREIS_ERSTE_ID, circuit 2 exactly one window later. Heizung_FindHeizkreisByValueId
    // relies on these windows not overlapping.
    s.firstId = static_cast<ValueId>(HEIZKREIS_ERSTE_ID + HEIZKREIS_FENSTER * (n - 1));
    s.screed = EstrichtrocknungHeizkreis_DescriptorOf(n);
    s.nameId = static_cast<ValueId>(s.firstId + 1);
    s.daten = daten[n - 1];
  }
  slotsBereit = true;
}

// A missing context becomes circuit 0, which Heizung_GetHeizkreis answers with the empty slot.
int32_t Objekt(const BlockKontext* k) { return k != nullptr ? k->objekt : 0; }

// Views the raw bytes of a circuit as its state; null for a number outside 1 to HEIZKREIS_ANZAHL,
// because the empty slot has no data.
HeizkreisZustand* Zustand(int32_t n) {
  const HeizkreisSlot* s = Heizung_GetHeizkreis(n);
  return s->daten != nullptr ? reinterpret_cast<HeizkreisZustand*>(s->daten) : nullptr;
}

bool Bit(uint8_t optionen, uint8_t bit) { return (optionen & bit) != 0; }

// System 0 is heating, 1 is cooling and 2 is both, so with 2 this test and the next one hold
// together. Any other value gives neither.
bool MitHeizung(const HeizkreisTeilA* p) { return p->System == 0 || p->System == 2; }
bool MitKuehlung(const HeizkreisTeilA* p) { return p->System == 1 || p->System == 2; }

// The actuator binding takes a byte pointer while the record holds 16 bits. The first byte is the
// low one only on a little-endian target, and only numbers up to 255 fit through it.
uint8_t* AktorNr(uint16_t* nr) { return reinterpret_cast<uint8_t*>(nr); }

// ---- room thermostats ------------------------------------------------------------

struct RaumRefs {
  // These pointers lead straight into the circuit's stored settings, so writing through them
  // changes the record itself. Only the last two members point into live data.
  int8_t* sensorNr;
  int8_t* schalterNr;
  int16_t* relaisFunktion;
  uint16_t* relaisNr;
  int16_t* tRaumC;
  int16_t* tRaumF;
  uint8_t* absenkungK;
  int16_t* absenkungR;
  int8_t* aktiviert;
  int8_t* schaltuhrNr;
  uint8_t* optionen;
  // The two input function codes are in live data, because every update works them out again from
  // the stored numbers.
  uint16_t* sensorFunktion;
  uint16_t* schalterFunktion;
};

// The five thermostats are separately named members, not an array, so the number is pasted into
// the names. The list is positional and must follow the member order of RaumRefs; neighbours of
// the same type could be swapped without an error. It expects p and live in scope.
#define HEIZKREIS_RAUM(k)                                                                                  \
  RaumRefs{&p->Raumthermostat##k##_Sensor1_Nr,       &p->Raumthermostat##k##_SensorSchalter1_Nr,          \
           &p->Raumthermostat##k##_Relais1_Funktion, &p->Raumthermostat##k##_Relais1_Nr,                  \
           &p->Raumthermostat##k##_TRaum_C,          &p->Raumthermostat##k##_TRaum_F,                     \
           &p->Raumthermostat##k##_dTAbsenkung_K,    &p->Raumthermostat##k##_dTAbsenkung_R,               \
           &p->Raumthermostat##k##_Aktiviert,        &p->Raumthermostat##k##_SchaltuhrNr,                 \
           &p->Raumthermostat##k##_Optionen,         &live->Raumthermostat##k##_Sensor1_Funktion,         \
           &live->Raumthermostat##k##_SensorSchalter1_Funktion}

// Counts from 0, so k = 0 is thermostat 1. Everything outside 0 to 3 ends at thermostat 5, which
// is why loops must stop at HK_RTH.
RaumRefs Raum(HeizkreisTeilA* p, HeizkreisTeilRam* live, int k) {
  switch (k) {
    case 0: return HEIZKREIS_RAUM(1);
    case 1: return HEIZKREIS_RAUM(2);
    case 2: return HEIZKREIS_RAUM(3);
    case 3: return HEIZKREIS_RAUM(4);
    default: return HEIZKREIS_RAUM(5);
  }
}
#undef HEIZKREIS_RAUM

// ---- create, delete ---------------------------------------------------------------

int FreieRelaisOhneVirtuelle(const Umgebung* env) {
  int frei = 0;
  for (int r = 1; r <= TCC_MAX_RELAIS; ++r) {
    if (!Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 0, 1)) continue;
    // Relays of type 7 are left out of the count, so they cannot by themselves earn a circuit its
    // mixer relays.
    if (Tcc_GetRelaisTyp(env, static_cast<int8_t>(r)) == 7) continue;
    ++frei;
  }
  return frei;
}

// Writes a function code and its relay number as a pair. Relay 0 means the function exists but has
// no relay yet. The cast only changes the type of the pointer, the 16 bits stay the same.
void SetzeFunktion(int16_t* funktion, uint16_t* nr, uint8_t id, uint8_t index, int32_t relais) {
  SetzeWort(funktion, Tcc_ErzeugeAktorFunktion(id, index));
  SetzeWort(reinterpret_cast<int16_t*>(nr), relais);
}

// The actuator functions of a circuit: the pump on a free relay, the mixer
// on two more when at least two further relays are free (the pump has taken
// its own by then), the other functions without a relay.
void ZuweisenRelais(Umgebung* env, HeizkreisTeilA* p, HeizkreisTeilRam* live) {
  // The number becomes part of every function code built below, so p->Nr has to be set before this
  // is called. Both callers, Neu and Aktualisieren, do that.
  const uint8_t nr = static_cast<uint8_t>(p->Nr);
  const uint16_t pumpe = Tcc_ErzeugeAktorFunktion(HEIZKREIS_ID_PUMPE, nr);
  SetzeFunktion(&p->Relais1_Funktion, &p->Relais1_Nr, HEIZKREIS_ID_PUMPE, nr,
                Aktor_AssignFreeRelais(env, pumpe, 0, 0));
  // With three countable relays free at the start, the pump leaves two and both mixer directions
  // ask for one. With two at the start only one is left, so neither direction asks and both are
  // entered with relay 0.
  if (FreieRelaisOhneVirtuelle(env) < 2) {
    SetzeFunktion(&p->Relais2_Funktion, &p->Relais2_Nr, HEIZKREIS_ID_MISCHER_AUF, nr, 0);
    SetzeFunktion(&p->Relais3_Funktion, &p->Relais3_Nr, HEIZKREIS_ID_MISCHER_ZU, nr, 0);
  } else {
    const uint16_t auf = Tcc_ErzeugeAktorFunktion(HEIZKREIS_ID_MISCHER_AUF, nr);
    SetzeFunktion(&p->Relais2_Funktion, &p->Relais2_Nr, HEIZKREIS_ID_MISCHER_AUF, nr,
                  Aktor_AssignFreeRelais(env, auf, 0, 0));
    const uint16_t zu = Tcc_ErzeugeAktorFunktion(HEIZKREIS_ID_MISCHER_ZU, nr);
    SetzeFunktion(&p->Relais3_Funktion, &p->Relais3_Nr, HEIZKREIS_ID_MISCHER_ZU, nr,
                  Aktor_AssignFreeRelais(env, zu, 0, 0));
  }
  // The second pump relay, Relais4, gets no function here. While its code is 0, Binde passes over
  // it and the pump request stays uncombined.
  SetzeFunktion(&p->Relais5_Funktion, &p->Relais5_Nr, HEIZKREIS_ID_LADEPUMPE, nr, 0);
  SetzeFunktion(&p->Relais6_Funktion, &p->Relais6_Nr, HEIZKREIS_ID_NACHHEIZUNG, nr, 0);
  for (int k = 0; k < HK_RTH; ++k) {
    RaumRefs r = Raum(p, live, k);
    // Relies on the five thermostat ids following one another from HEIZKREIS_ID_RTH1.
    SetzeFunktion(r.relaisFunktion, r.relaisNr, static_cast<uint8_t>(HEIZKREIS_ID_RTH1 + k), nr, 0);
  }
  SetzeFunktion(&p->Kuehlung_Relais1_Funktion, &p->Kuehlung_Relais1_Nr, HEIZKREIS_ID_KUEHLUNG, nr, 0);
  SetzeFunktion(&p->Kuehlung_Taupunkt_Relais1_Funktion, &p->Kuehlung_Taupunkt_Relais1_Nr, HEIZKREIS_ID_TAUPUNKT, nr,
                0);
  SetzeFunktion(&p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion, &p->Kuehlung_Taupunkt_NotAus_Relais1_Nr,
                HEIZKREIS_ID_NOTAUS, nr, 0);
}

// Both conditions must hold: at least one relay counted and at least 11 free actuators. That does
// not promise relays for the mixer; ZuweisenRelais copes with too few.
uint8_t DarfNeu(Umgebung* env, const BlockKontext*) {
  return Tcc_ZaehleRelais(env, 0, 1) >= 1 && Aktor_CountFree() >= 11 ? 1 : 0;
}

// Creates a circuit in a fixed order: the reset clears whatever the slot held, then the flags and
// the number are entered, and the actuators come last because their codes contain the number.
void Neu(Umgebung* env, const BlockKontext* k) {
  const int32_t n = Objekt(k);
  TVM_ASSERT(k->klasse == HEIZKREIS_KLASSE_INTERN);
  Heizung_ResetHeizkreis(n);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(n);
  if (p == nullptr || live == nullptr) return;
  // The type bit marks the slot as in use for registration and for the search for a free circuit.
  // The second bit makes registration define the new circuit but exclude it from processing.
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_Type_Bit | Heizkreis_NeueFunktion_Bit);
  p->Nr = static_cast<int8_t>(k->instanz);
  p->Aktiviert_Modus = 1;
  // The members above were assigned directly, so the change has to be reported to the storage by
  // hand.
  Persistents_NotifyChanged(p, sizeof *p, 0);
  ZuweisenRelais(env, p, live);
}

// Deleting is the same reset that opens a create: timers are released, and settings and live data
// go back to their initial state.
void Loeschen(Umgebung*, const BlockKontext* k) { Heizung_ResetHeizkreis(Objekt(k)); }

// Hands out the static buffer of the circuit as instance data. Null for the empty slot or when the
// environment has no user data; Prozess ends its pass without calculating when it receives no
// instance data.
void* InstanzDaten(Umgebung* env, const BlockKontext* k) {
  const HeizkreisSlot* s = Heizung_GetHeizkreis(Objekt(k));
  if (s->daten == nullptr || s->dataOffset == 0 || !Tcc_HatBenutzerDaten(env)) return nullptr;
  return s->daten;
}

// ---- update: inputs, relays, timers and the pump actuator ---------------------------

// A second function on the input of a sensor already bound: named only when
// the input offers the capability, the sensor number is kept either way.
uint16_t ZweiteFunktion(Umgebung* env, const int8_t* sensorNr, uint16_t maske, uint8_t id, uint8_t index) {
  // The binding is reported before any check, so it is also reported for an input that turns out
  // not to offer the capability.
  Sensor_MeldeBindung(sensorNr, maske);
  const int8_t nr = *sensorNr;
  // The range test comes first, so the mask is never asked for an input that does not exist.
  // Result 0 means no function: an input offering just 0x02 yields 0 for mask 0x40.
  if (nr < 1 || nr > TCC_MAX_EINGAENGE || (Tcc_GetEingangsMaske(env, nr) & maske) == 0) return 0;
  return Tcc_DefiniereEingangsFunktion(env, nr, maske, id, index);
}

// Code 0 means the function was never set up, so there is nothing to bind or release. With aktiv
// false the relay is released, but the code stays in the record for the next time.
void Binde(Umgebung* env, bool aktiv, int16_t* funktion, uint16_t* nr) {
  if (*funktion == 0) return;
  Aktor_BindOrRelease(env, aktiv ? 1 : 0, AktorNr(nr), static_cast<uint16_t>(*funktion));
}

// A function the circuit needs that an older record lacks is put back.
void Wiederherstellen(int16_t* funktion, uint16_t* nr, uint8_t id, uint8_t index) {
  // An existing code is left alone together with its relay number. Only a missing one is entered,
  // with relay 0, so no relay is claimed on the user's behalf.
  if (*funktion != 0) return;
  SetzeFunktion(funktion, nr, id, index, 0);
}

// Renews all function codes of one circuit from its settings. The number comes first, then missing
// actuators, then inputs and relays, and the combined pump last because it builds on the codes of
// both pump relays.
void Aktualisieren(Umgebung* env, const BlockKontext* k) {
  const int32_t n = Objekt(k);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(n);
  if (p == nullptr || live == nullptr) return;
  // A record without a number takes over the instance number. This must happen before the next
  // line, since nr goes into every code below.
  if (p->Nr == 0) SetzeByte(&p->Nr, k->instanz);
  const uint8_t nr = static_cast<uint8_t>(p->Nr);
  // Put in use from the stored settings without the create step: its
  // actuators are assigned now.
  if (p->Relais1_Funktion == 0) ZuweisenRelais(env, p, live);

  // Remote access.
  const bool fern = Bit(p->Optionen3, Heizkreis_OFernzugriff_Bit);
  // Both start at 0, so switched-off remote access or a mode other than 0 to 2 also clears codes
  // left in live data from an earlier update.
  uint16_t fv = 0, bas = 0;
  if (fern && p->Fernzugriff_Modus == 0) {
    // In mode 0 a single input carries both the remote adjuster, mask 0x02, and the operating-mode
    // switch, mask 0x40. The second function is defined on the number that the first binding has
    // just worked with.
    fv = HeizungBaustein::BindeSensor(env, true, &p->Fernzugriff_SensorBAS_Nr, 0x02, 51, nr);
    bas = ZweiteFunktion(env, &p->Fernzugriff_SensorBAS_Nr, 0x40, 52, nr);
  } else if (fern && p->Fernzugriff_Modus == 1) {
    fv = HeizungBaustein::BindeSensor(env, true, &p->Fernzugriff_SensorFV_Nr, 0x02, 51, nr);
  } else if (fern && p->Fernzugriff_Modus == 2) {
    // Mode 2 has no stored sensor number; it follows from the circuit: 59 for circuit 1, 60 for
    // circuit 2. It yields a function only if that input is in range and offers mask 0x02.
    const int8_t virtuell = static_cast<int8_t>(58 + n);
    fv = ZweiteFunktion(env, &virtuell, 0x02, 51, nr);
  }
  // LadeParameter takes a code of 0 here as remote adjuster off, and likewise for the mode switch.
  live->Fernzugriff_SensorFV_Funktion = fv;
  live->Fernzugriff_SensorBAS_Funktion = bas;

  // Temperature inputs.
  const bool nh = Bit(p->Optionen1, Heizkreis_ONachheizung_Bit);
  live->Sensor1_Funktion = HeizungBaustein::BindeSensor(env, true, &p->Sensor1_Nr, 0x01, 48, nr);
  live->Sensor2_Funktion = HeizungBaustein::BindeSensor(env, true, &p->Sensor2_Nr, 0x01, 49, nr);
  // With backup heating on, mode 1 asks for sensors 4 and 5, mode 2 for neither, and any other
  // mode for sensor 4 alone.
  live->Sensor4_Funktion =
      HeizungBaustein::BindeSensor(env, nh && p->Nachheizung_Modus != 2, &p->Sensor4_Nr, 0x01, 53, nr);
  live->Sensor5_Funktion =
      HeizungBaustein::BindeSensor(env, nh && p->Nachheizung_Modus == 1, &p->Sensor5_Nr, 0x01, 54, nr);
  live->Energiesparbetrieb_Sensor1_Funktion = HeizungBaustein::BindeSensor(
      env, Bit(p->Optionen4, Heizkreis_OEnergiesparbetrieb_Bit), &p->Energiesparbetrieb_Sensor1_Nr, 0x01, 61, nr);
  live->Ueberwaermeabfuhr_Sensor1_Funktion = HeizungBaustein::BindeSensor(
      env, Bit(p->Optionen3, Heizkreis_OUeberwaermeabfuhr_Bit), &p->Ueberwaermeabfuhr_Sensor1_Nr, 0x01, 62, nr);

  // Cooling inputs.
  const bool kuehl = MitKuehlung(p);
  // Wanted in every cooling mode but 0, the same condition under which LadeParameter sets
  // kuehlExt. The two must stay in step.
  live->Kuehlung_ExtSchalter_Sensor1_Funktion = HeizungBaustein::BindeSensor(
      env, kuehl && p->Kuehlung_Modus != 0, &p->Kuehlung_ExtSchalter_Sensor1_Nr, 0x20, 63, nr);
  live->Kuehlung_Taupunkt_SensorSchalter1_Funktion = HeizungBaustein::BindeSensor(
      env, kuehl && p->Kuehlung_Taupunkt_Modus == 1, &p->Kuehlung_Taupunkt_SensorSchalter1_Nr, 0x20, 64, nr);
  const uint16_t feuchte = HeizungBaustein::BindeSensor(env, kuehl && p->Kuehlung_Taupunkt_Modus == 2,
                                                        &p->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Nr, 0x100, 73, nr);
  live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Funktion = feuchte;
  live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitFunktion = feuchte;
  // The dew point needs temperature and humidity from the same device, so the temperature is a
  // second function on that input and is tried only when the humidity was bound.
  live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_TemperaturFunktion =
      feuchte != 0 ? ZweiteFunktion(env, &p->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Nr, 0x01, 74, nr) : 0;

  // Room thermostats.
  for (int i = 0; i < HK_RTH; ++i) {
    RaumRefs r = Raum(p, live, i);
    const bool an = Bit(*r.optionen, 0x01);
    const bool schalter = Bit(*r.optionen, 0x04);
    // Sensor and switch share one id, 56 to 60 for the five thermostats. That works because option
    // 0x04 selects one of them, and the code of the other is set to 0.
    const uint8_t id = static_cast<uint8_t>(56 + i);
    *r.sensorFunktion = an && !schalter ? HeizungBaustein::BindeSensor(env, true, r.sensorNr, 0x01, id, nr) : 0;
    *r.schalterFunktion = an && schalter ? HeizungBaustein::BindeSensor(env, true, r.schalterNr, 0x20, id, nr) : 0;
    // Puts back a missing relay code before the binding, which would otherwise skip it. The ids
    // run from 45 to 49.
    if (*r.relaisFunktion == 0) SetzeFunktion(r.relaisFunktion, r.relaisNr, static_cast<uint8_t>(45 + i), nr, 0);
    Binde(env, an, r.relaisFunktion, r.relaisNr);
    // The timer is kept even if the thermostat is switched off, so its switching times are still
    // there when it is switched on again. Number 0 means no timer was chosen.
    if (*r.schaltuhrNr != 0) Wsu_Keep(env, reinterpret_cast<uint8_t*>(r.schaltuhrNr), *r.schaltuhrNr);
  }

  // Relays.
  Binde(env, true, &p->Relais1_Funktion, &p->Relais1_Nr);
  // The mixer relays and the second pump relay are wanted whatever the settings say; Binde drops
  // those whose code is 0.
  Binde(env, true, &p->Relais2_Funktion, &p->Relais2_Nr);
  Binde(env, true, &p->Relais3_Funktion, &p->Relais3_Nr);
  Binde(env, true, &p->Relais4_Funktion, &p->Relais4_Nr);
  // Has to come before the binding below, because Binde ignores a code of 0.
  Wiederherstellen(&p->Relais5_Funktion, &p->Relais5_Nr, HEIZKREIS_ID_LADEPUMPE, nr);
  Binde(env, nh, &p->Relais5_Funktion, &p->Relais5_Nr);
  Binde(env, nh, &p->Relais6_Funktion, &p->Relais6_Nr);
  Binde(env, kuehl, &p->Kuehlung_Relais1_Funktion, &p->Kuehlung_Relais1_Nr);
  Wiederherstellen(&p->Kuehlung_Taupunkt_Relais1_Funktion, &p->Kuehlung_Taupunkt_Relais1_Nr, HEIZKREIS_ID_TAUPUNKT,
                   nr);
  // Needs dew point mode 1, while the emergency-off relay below needs mode 2, so at most one of
  // the two is bound and the other is released.
  Binde(env, kuehl && p->Kuehlung_Taupunkt_Modus == 1, &p->Kuehlung_Taupunkt_Relais1_Funktion,
        &p->Kuehlung_Taupunkt_Relais1_Nr);
  Wiederherstellen(&p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion, &p->Kuehlung_Taupunkt_NotAus_Relais1_Nr,
                   HEIZKREIS_ID_NOTAUS, nr);
  Binde(env, kuehl && p->Kuehlung_Taupunkt_Modus == 2 && Bit(p->Optionen3, Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit),
        &p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion, &p->Kuehlung_Taupunkt_NotAus_Relais1_Nr);

  // The heat request the backup heating asks through its relay.
  live->Relais6_TemperaturAktorFunktion = static_cast<int16_t>(
      nh ? Heizung_VerbindeTemperaturAnforderung(env, static_cast<int8_t>(p->Relais6_Nr), HEIZKREIS_ID_TEMPERATUR_NH, nr)
         : 0);
  // The cast lays an AktiviertRecord over the settings from this member on. The members that
  // follow must keep the order and sizes of that type.
  Regelung_BindAktiviertSchalter(env, 1, reinterpret_cast<AktiviertRecord*>(&p->Aktiviert_SensorSchalter_Nr));
  Regelung_BindAktiviertSchalter(env, nh ? 1 : 0,
                                 reinterpret_cast<AktiviertRecord*>(&p->Nachheizung_Aktiviert_SensorSchalter_Nr));
  if (p->SchaltuhrNr != 0) Wsu_Keep(env, reinterpret_cast<uint8_t*>(&p->SchaltuhrNr), p->SchaltuhrNr);

  // One pump request drives both pump relays through a pseudo actuator.
  uint16_t pumpe = static_cast<uint16_t>(p->Relais1_Funktion);
  if (p->Relais1_Funktion != 0 && p->Relais4_Funktion != 0) {
    const uint16_t f = Tcc_DefiniereAktor(env, 1, 0, HEIZKREIS_ID_PUMPE_KOMBINIERT, nr, Aktor_GetFunktionOps());
    // Result 0 means no pseudo actuator could be defined; the pump request then reaches the first
    // relay alone.
    if (f != 0) {
      Tcc_VerbindeAktoren(env, f, 1, static_cast<uint16_t>(p->Relais1_Funktion), 1);
      Tcc_VerbindeAktoren(env, f, 1, static_cast<uint16_t>(p->Relais4_Funktion), 1);
      pumpe = f;
    }
  }
  // LadeParameter takes the pump's actuator from here, so the control code need not know whether
  // one relay or two stand behind it.
  live->AktorFunktionPumpe = static_cast<int16_t>(pumpe);
}

// ---- load parameters ------------------------------------------------------------------

HeizkreisMesswert Lies(Umgebung* env, uint16_t funktion) {
  // An unbound function reads as 0 with the status for no value. Callers have to look at the
  // status, because 0 is also a possible reading.
  HeizkreisMesswert m{0, TCC_STATUS_KEIN_WERT};
  if (funktion == 0) return m;
  m.wert = static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, funktion, &m.status));
  return m;
}

// There is one drying programme for all circuits; its record has number 1.
const EstrichtrocknungRecord* Estrich() { return Estrichtrocknung_DescriptorOf(1); }

// Tells whether the programme is on and covers this circuit. Bit nr - 1 stands for circuit nr, so
// circuit 3 tests mask value 4. The range test keeps the shift count from going negative.
bool EstrichAktiv(int32_t nr) {
  const EstrichtrocknungTeilA* e = Estrichtrocknung_TeilA(Estrich());
  if (e == nullptr || nr < 1 || nr > HEIZKREIS_ANZAHL) return false;
  return (e->Optionen & Estrichtrocknung_Aktiviert_Bit) != 0 && (e->HeizkreisMaske & (1 << (nr - 1))) != 0;
}

// Shifts the timer status for the backup heating alone; 10 is on and 9 is off. With a block time
// of 30 minutes and the switch-off 20 minutes away, 1200 <= 1800 turns 10 into 9 early. With an
// early start of 15 minutes and the switch-on 10 minutes away, 600 <= 900 turns 9 into 10.
uint8_t NachheizungUhr(const Umgebung* env, const HeizkreisTeilA* p, uint8_t status) {
  if (!Bit(p->Optionen1, Heizkreis_ONachheizung_Bit)) return status;
  uint32_t zeit = env->systemdatum;
  const uint8_t naechster = Wsu_GetNextSwitch(env, Bit(p->Optionen1, Heizkreis_OSchaltuhr_Bit), p->SchaltuhrNr, &zeit);
  // The difference is unsigned: a switch time before the current one would wrap to a huge distance
  // and fail both comparisons.
  const uint32_t abstand = zeit - env->systemdatum;
  if (Bit(p->Optionen1, Heizkreis_Nachheizung_OBlockierung_Bit) && status == 10 && naechster == 9 &&
      abstand <= static_cast<uint32_t>(p->Nachheizung_tBlockierung) * 60)
    return 9;
  if (Bit(p->Optionen1, Heizkreis_Nachheizung_OFruehstart_Bit) && status == 9 && naechster == 10 &&
      abstand <= static_cast<uint32_t>(p->Nachheizung_tFruehstart) * 60)
    return 10;
  return status;
}

// Fills the frame for one pass. Most of it is copying; beyond that it settles the holiday mode,
// resolves the coupling to circuit 1 and, as the last step, lets the screed drying overwrite what
// was loaded before.
void LadeParameter(Umgebung* env, const BlockKontext* k, void* rahmen) {
  HeizkreisParameter* r = static_cast<HeizkreisParameter*>(rahmen);
  const int32_t n = Objekt(k);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(n);
  if (r == nullptr || p == nullptr || live == nullptr) return;
  *r = HeizkreisParameter{};
  const bool f = HeizungBaustein::Fahrenheit(env);
  // Entered again because clearing the frame has wiped the value Prozess put in.
  r->fahrenheit = f ? 1 : 0;
  // Takes a setting's Celsius or kelvin value and its Fahrenheit counterpart and yields the one
  // for the environment's unit, so everything in the frame is in a single unit.
  auto E = [&](int32_t c, int32_t fw) { return static_cast<int16_t>(Einheit(env, c, fw)); };
  const uint8_t o1 = p->Optionen1, o2 = p->Optionen2, o3 = p->Optionen3, o4 = p->Optionen4;
  // Read once, so the fallback, the start of the holiday and urlaubAktiv below all judge the same
  // number of days.
  const int32_t tage = Values_GetById(ValueId_Urlaubsfunktion_Tage);

  // Holiday mode falls back without days, unless the days are being entered;
  // with the holiday option a holiday with days starts it.
  if (p->Betriebsart == HK_MODUS_URLAUB && tage == 0 && urlaubEingabe == 0) SetzeByte(&p->Betriebsart, HK_MODUS_AUTO);
  // Cannot undo the fallback above: that one needs 0 days, this one needs some.
  if (p->Betriebsart == HK_MODUS_AUTO && Bit(o4, Heizkreis_OUrlaub_Bit) && tage != 0)
    SetzeByte(&p->Betriebsart, HK_MODUS_URLAUB);

  // Functions.
  r->fVorlauf = live->Sensor1_Funktion;
  r->fAussen = live->Sensor2_Funktion;
  r->fFernversteller = live->Fernzugriff_SensorFV_Funktion;
  r->fBas = live->Fernzugriff_SensorBAS_Funktion;
  r->fSensor4 = live->Sensor4_Funktion;
  r->fSensor5 = live->Sensor5_Funktion;
  r->fEnergiespar = live->Energiesparbetrieb_Sensor1_Funktion;
  r->fUeberwaerme = live->Ueberwaermeabfuhr_Sensor1_Funktion;
  r->fExtSchalter = live->Kuehlung_ExtSchalter_Sensor1_Funktion;
  r->fTaupunktSchalter = live->Kuehlung_Taupunkt_SensorSchalter1_Funktion;
  r->fFeuchte = live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitFunktion;
  r->fFeuchteTemperatur = live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_TemperaturFunktion;
  // Comes from live data, unlike most of the codes below, because it may be the pseudo actuator
  // for two pump relays.
  r->aPumpe = static_cast<uint16_t>(live->AktorFunktionPumpe);
  r->aMischerAuf = static_cast<uint16_t>(p->Relais2_Funktion);
  r->aMischerZu = static_cast<uint16_t>(p->Relais3_Funktion);
  r->aNachheizung = static_cast<uint16_t>(p->Relais6_Funktion);
  r->aLadepumpe = static_cast<uint16_t>(p->Relais5_Funktion);
  r->aTemperatur = static_cast<uint16_t>(live->Relais6_TemperaturAktorFunktion);
  r->aKuehlung = static_cast<uint16_t>(p->Kuehlung_Relais1_Funktion);
  r->aTaupunkt = static_cast<uint16_t>(p->Kuehlung_Taupunkt_Relais1_Funktion);
  r->aNotAus = static_cast<uint16_t>(p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion);
  for (int i = 0; i < HK_RTH; ++i) {
    RaumRefs rr = Raum(p, live, i);
    const bool schalter = Bit(*rr.optionen, 0x04);
    // Picks by the same option bit as the update, which has set the code not in use to 0.
    r->fRaum[i] = schalter ? *rr.schalterFunktion : *rr.sensorFunktion;
    r->aRaum[i] = static_cast<uint16_t>(*rr.relaisFunktion);
    // Takes both the option bit and the separate activation value; either one alone leaves the
    // thermostat off.
    r->raumAn[i] = Bit(*rr.optionen, 0x01) && *rr.aktiviert != 0 ? 1 : 0;
    r->raumTyp[i] = schalter ? 1 : 0;
    r->raumUhr[i] = Wsu_GetStatus(env, Bit(*rr.optionen, 0x02) ? 1 : 0, *rr.schaltuhrNr);
    r->raumSoll[i] = E(*rr.tRaumC, *rr.tRaumF);
    r->raumAbsenkung[i] = E(*rr.absenkungK, *rr.absenkungR);
  }

  // Activation and the operating mode (circuit 1's when coupled).
  r->aktiviert = Regelung_GetAktiviertStatus(env, 1, reinterpret_cast<const AktiviertRecord*>(p)) == 10 ? 1 : 0;
  const HeizkreisTeilA* eins = Heizung_HeizkreisParameter(1);
  // A coupled circuit runs in the stored mode of circuit 1. Speichere later writes that mode into
  // the circuit's own settings, so they follow as well.
  int32_t modus = Bit(o2, Heizkreis_Kopplung_Bit) && eins != nullptr ? eins->Betriebsart : p->Betriebsart;
  // Values above the holiday mode become off and negative ones automatic. The screed mode is
  // entered further down, after this limit, and is not affected by it.
  if (modus > HK_MODUS_URLAUB) modus = HK_MODUS_AUS;
  if (modus < 0) modus = HK_MODUS_AUTO;
  r->betriebsart = static_cast<uint8_t>(modus);

  // Heating kind.
  const bool heizen = MitHeizung(p);
  switch (heizen ? p->Heizsystem : 0) {
    // Systems 1, 4 and 5 share heating kind 1 and differ in the curve kind set below: 1 for system
    // 1, 3 for system 4 and 2 for system 5. Without heating the switch sees 0 and the kind is 0.
    case 1: case 4: case 5: r->heizart = 1; break;
    case 2: r->heizart = 2; break;
    case 3: r->heizart = 3; break;
    default: r->heizart = 0; break;
  }
  r->kurvenart = 1;
  r->raumAuswahl = static_cast<uint8_t>(p->Heizsystem_Raumeinfluss_Abweichung);
  if (p->Heizsystem == 4) {
    r->kurvenart = 3;
    r->raumGewicht = 3;
  } else if (p->Heizsystem == 5) {
    r->kurvenart = 2;
    // Carries the factor in tenths in one byte, which holds factors up to 25.
    r->raumFaktor = static_cast<uint8_t>(p->Heizsystem_Raumeinfluss_Faktor * 10);
    r->raumGewicht = 3;
    r->raumMax = 5;
  }
  r->heizkurve = static_cast<uint8_t>(p->Heizkurve);

  // Timers.
  r->uhrStatus = Wsu_GetStatus(env, Bit(o1, Heizkreis_OSchaltuhr_Bit) ? 1 : 0, p->SchaltuhrNr);
  // Kept apart from uhrStatus, so blocking or early start moves the backup heating while the
  // circuit keeps its own switching times.
  r->uhrStatusNachheizung = NachheizungUhr(env, p, r->uhrStatus);
  r->modusSchaltuhr = Bit(o1, Heizkreis_ModusSchaltuhr_Bit) ? 1 : 0;

  // Backup heating.
  r->nachheizungAn = Bit(o1, Heizkreis_ONachheizung_Bit) ? 1 : 0;
  r->nachheizungModus = static_cast<uint8_t>(p->Nachheizung_Modus);
  // Holds the activation status as delivered, not a 0 or 1 as aktiviert does, so 10 is the value
  // for on.
  r->nachheizungAktiviert = static_cast<uint8_t>(Regelung_GetAktiviertStatus(
      env, r->nachheizungAn, reinterpret_cast<const AktiviertRecord*>(&p->Nachheizung_Aktiviert_SensorSchalter_Nr)));
  const bool feststoff = Bit(o2, Heizkreis_Nachheizung_OFeststoffkesselAus_Bit) &&
                         Anlage_IsFeststoffkesselAktiv(nullptr, p->Nachheizung_FeststoffkesselMaske) != 0;
  const bool solar = Bit(o3, Heizkreis_Nachheizung_OSolarAus_Bit) &&
                     Solar_IsBeladungAktiv(env, static_cast<uint8_t>(p->Nachheizung_SolarAus_SpeicherMaske),
                                           Bit(o3, Heizkreis_Nachheizung_SolarAus_OTSoll_Bit) ? 1 : 0) != 0;
  // One reason is enough: an active solid fuel boiler from the mask or solar loading, each counted
  // only if its option is set.
  r->nachheizungBlockiert = feststoff || solar ? 1 : 0;

  // Frost protection.
  if (!Bit(o2, Heizkreis_OFrostschutz_Bit)) {
    // Frost mode 0 is off, 1 compares the flow temperature and 2 the outdoor temperature; the
    // threshold is taken from the setting that belongs to the mode.
    r->frostModus = 0;
    // Freezing point in tenths of a degree: 0.0 in Celsius and 32.0 in Fahrenheit.
    r->frostSchwelle = E(0, 320);
  } else if (!Bit(o2, Heizkreis_Frostschutz_Sensor_Bit)) {
    r->frostModus = 1;
    r->frostSchwelle = E(p->TFrostschutzVorlauf_C, p->TFrostschutzVorlauf_F);
  } else {
    r->frostModus = 2;
    r->frostSchwelle = E(p->TFrostschutzAussen_C, p->TFrostschutzAussen_F);
  }
  r->frostSoll = E(p->TFrostschutzVorlaufSoll_C, p->TFrostschutzVorlaufSoll_F);
  // Minutes in the settings become seconds in the frame: 5 gives 300. The pause and running time
  // of the energy saving are converted in the same way.
  r->frostLaufzeit = static_cast<uint16_t>(p->Frostschutz_dtLaufzeit * 60);

  // Chimney sweep, hot water, holiday.
  r->schornsteinfegerAn = Bit(o1, Heizkreis_OSchornsteinfeger_Bit) ? 1 : 0;
  r->schornsteinfegerLaeuft = Values_GetById(ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer) >= 1 ? 1 : 0;
  r->bwVorrangAn = Bit(o2, Heizkreis_OBwVorrang_Bit) ? 1 : 0;
  r->warmwasserAktiv = Heizung_IsWarmwasserBereitungAktiv() != 0 ? 1 : 0;
  // While the days are still being entered the mode is already holiday but the days are 0. The
  // holiday then does not count as active yet.
  r->urlaubAktiv = r->betriebsart == HK_MODUS_URLAUB && tage != 0 ? 1 : 0;

  // Outdoor averaging.
  r->mittelFenster = Values_GetById(ValueId_EntwicklerModus_MittelwertbildungAus) != 0 ? 0 : 300;
  r->systemdatum = env->systemdatum;

  // Temperatures.
  r->dTTag = E(p->dTTageskorrektur_K, p->dTTageskorrektur_R);
  r->dTNacht = E(p->dTNachtkorrektur_K, p->dTNachtkorrektur_R);
  r->tMax = E(p->TVorlaufMax_C, p->TVorlaufMax_F);
  r->tMin = E(p->TVorlaufMin_C, p->TVorlaufMin_F);
  r->tVorgabe = E(p->TVorlaufVorgabe_C, p->TVorlaufVorgabe_F);
  r->ta1 = E(p->Heizsystem_Gerade_TAussen1_C, p->Heizsystem_Gerade_TAussen1_F);
  r->tv1 = E(p->Heizsystem_Gerade_TVorlauf1_C, p->Heizsystem_Gerade_TVorlauf1_F);
  r->ta2 = E(p->Heizsystem_Gerade_TAussen2_C, p->Heizsystem_Gerade_TAussen2_F);
  r->tv2 = E(p->Heizsystem_Gerade_TVorlauf2_C, p->Heizsystem_Gerade_TVorlauf2_F);
  r->raumStart = E(p->Heizsystem_Raum_TStart_C, p->Heizsystem_Raum_TStart_F);
  r->tSommerTag = E(p->TSommerTag_C, p->TSommerTag_F);
  r->tSommerNacht = E(p->TSommerNacht_C, p->TSommerNacht_F);
  r->mischerEin = E(p->Mischer_dTEin_K, p->Mischer_dTEin_R);
  r->mischerAus = E(p->Mischer_dTAus_K, p->Mischer_dTAus_R);
  r->mischerIntervall = static_cast<uint16_t>(p->MischerIntervall);
  r->nachheizungEin = E(p->Nachheizung_dTEin_K, p->Nachheizung_dTEin_R);
  r->nachheizungAus = E(p->Nachheizung_dTAus_K, p->Nachheizung_dTAus_R);
  r->ueberwaermeAn = Bit(o3, Heizkreis_OUeberwaermeabfuhr_Bit) ? 1 : 0;
  r->ueberwaermeEin = E(p->Ueberwaermeabfuhr_TEin_C, p->Ueberwaermeabfuhr_TEin_F);
  r->ueberwaermeAus = E(p->Ueberwaermeabfuhr_TAus_C, p->Ueberwaermeabfuhr_TAus_F);
  r->ueberwaermeSoll = E(p->Ueberwaermeabfuhr_TVorlaufSoll_C, p->Ueberwaermeabfuhr_TVorlaufSoll_F);
  r->energiesparAn = Bit(o4, Heizkreis_OEnergiesparbetrieb_Bit) ? 1 : 0;
  r->energiesparAus = E(p->Energiesparbetrieb_dTAus_K, p->Energiesparbetrieb_dTAus_R);
  r->energiesparPause = static_cast<uint16_t>(p->Energiesparbetrieb_dtPause * 60);
  r->energiesparLaufzeit = static_cast<uint16_t>(p->Energiesparbetrieb_dtLaufzeit * 60);

  // Summer and heating limit.
  r->heizgrenzeAn = Bit(o2, Heizkreis_OHeizgrenze_Bit) ? 1 : 0;
  r->heizgrenze = Bit(o2, Heizkreis_Heizgrenze_Bit) ? 1 : 0;
  r->sommerFenster =
      static_cast<uint8_t>(Regelung_ZeitfensterStatus(static_cast<int32_t>(env->systemzeit), p->tSommerTagEin,
                                                      p->tSommerTagAus));
  r->rthHkAus = Bit(o2, Heizkreis_RTH_HKaus_Bit) ? 1 : 0;

  // Remote access.
  r->fernverstellerAn = r->fFernversteller != 0 ? 1 : 0;
  r->basAn = r->fBas != 0 ? 1 : 0;

  // Cooling.
  r->heizungAn = heizen ? 1 : 0;
  r->kuehlungAn = MitKuehlung(p) ? 1 : 0;
  // Cooling mode 0 goes by the outdoor temperature, 1 by the external switch, and any other value
  // uses both.
  r->kuehlAussen = p->Kuehlung_Modus != 1 ? 1 : 0;
  r->kuehlExt = p->Kuehlung_Modus != 0 ? 1 : 0;
  r->kuehlInvertiert = Bit(o3, Heizkreis_Kuehlung_ExtSchalter_Invertiert_Bit) ? 1 : 0;
  r->kuehlGerade = Bit(o3, Heizkreis_Kuehlung_Kuehlsystem_Bit) ? 1 : 0;
  r->kuehlTimerAn = Bit(o3, Heizkreis_Kuehlung_OTimer_Bit) ? 1 : 0;
  r->kuehlFenster = static_cast<uint8_t>(Regelung_ZeitfensterStatus(
      static_cast<int32_t>(env->systemzeit), p->Kuehlung_Timer_tEin, p->Kuehlung_Timer_tAus));
  r->kuehlAussenSchwelle = E(p->Kuehlung_Aussen_TAussen_C, p->Kuehlung_Aussen_TAussen_F);
  // With the heating limit on, cooling does not begin below the summer temperature of the day: a
  // threshold of 20.0 and a summer temperature of 22.0 give 22.0. Otherwise heating and cooling
  // could be wanted at the same outdoor temperature.
  if (r->heizgrenzeAn != 0 && r->tSommerTag > r->kuehlAussenSchwelle) r->kuehlAussenSchwelle = r->tSommerTag;
  r->kuehlSoll = E(p->Kuehlung_Kuehlsystem_TVorlauf_C, p->Kuehlung_Kuehlsystem_TVorlauf_F);
  r->kta1 = E(p->Kuehlung_Kuehlsystem_TAussen1_C, p->Kuehlung_Kuehlsystem_TAussen1_F);
  r->ktv1 = E(p->Kuehlung_Kuehlsystem_TVorlauf1_C, p->Kuehlung_Kuehlsystem_TVorlauf1_F);
  r->kta2 = E(p->Kuehlung_Kuehlsystem_TAussen2_C, p->Kuehlung_Kuehlsystem_TAussen2_F);
  r->ktv2 = E(p->Kuehlung_Kuehlsystem_TVorlauf2_C, p->Kuehlung_Kuehlsystem_TVorlauf2_F);
  r->kuehlMin = E(p->Kuehlung_TVorlaufMin_C, p->Kuehlung_TVorlaufMin_F);
  r->kuehlMax = E(p->Kuehlung_TVorlaufMax_C, p->Kuehlung_TVorlaufMax_F);
  r->taupunktModus = static_cast<uint8_t>(p->Kuehlung_Taupunkt_Modus);
  r->taupunktErhoehung = E(p->Kuehlung_Taupunkt_dTErhoehung_K, p->Kuehlung_Taupunkt_dTErhoehung_R);
  r->notAusAn = Bit(o3, Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit) ? 1 : 0;
  r->feuchteGrenze = static_cast<uint8_t>(p->Kuehlung_Taupunkt_NotAus_Feuchte);
  // Lower switching point of the emergency off: a limit of 80 with a hysteresis of 5 gives 75. The
  // hysteresis must not exceed the limit, as the result is unsigned.
  r->feuchteAus = static_cast<uint8_t>(p->Kuehlung_Taupunkt_NotAus_Feuchte - p->Kuehlung_Taupunkt_NotAus_Hysterese);
  // The user's request to lift the under-minimum lock is taken once.
  if ((live->Zustand & Heizkreis_Kuehlung_UnterVorlaufMin_Ruecksetzen_Bit) != 0) {
    r->unterMinReset = 1;
    // Cleared here so that the request works for one pass. Speichere starts from this value when
    // it rebuilds the state byte and so does not bring the bit back.
    live->Zustand = static_cast<uint8_t>(live->Zustand & ~Heizkreis_Kuehlung_UnterVorlaufMin_Ruecksetzen_Bit);
  }

  // Screed drying overrides mode, set point and range.
  const EstrichtrocknungTeilA* e = Estrichtrocknung_TeilA(Estrich());
  const EstrichtrocknungTeilRam* eLive = Estrichtrocknung_TeilRam(Estrich());
  const EstrichtrocknungHeizkreisTeilRam* eHk = EstrichtrocknungHeizkreis_TeilRam(Heizung_GetHeizkreis(n)->screed);
  if (e != nullptr && eLive != nullptr && EstrichAktiv(p->Nr)) {
    r->estrich = 1;
    // A fault found by the monitoring switches this circuit off, yet estrich stays 1, so the off
    // mode is not written into the settings. Other circuits of the programme go by their own fault
    // mask.
    if (eHk != nullptr && eHk->FehlerMaske != 0) {
      r->heizart = 0;
      r->betriebsart = HK_MODUS_AUS;
      r->tVorgabe = 0;
    } else {
      r->heizart = 2;
      r->betriebsart = HK_MODUS_ESTRICH;
      r->tVorgabe = E(eLive->TVorlaufSoll_C, eLive->TVorlaufSoll_F);
    }
    // Holds in both cases above: the range runs from the programme's start temperature to its
    // maximum, in place of the circuit's own limits.
    r->tMax = E(e->TMax_C, e->TMax_F);
    r->tMin = E(e->TStart_C, e->TStart_F);
    r->schornsteinfegerAn = 0;
  }
}

// ---- the class algorithm -----------------------------------------------------------

void LiesEingaenge(Umgebung* env, HeizkreisParameter* r) {
  // Fills every reading of the frame afresh. Inputs without a function get the status for no
  // value, so the calculation needs no knowledge of what is bound.
  r->vorlauf = Lies(env, r->fVorlauf);
  r->aussen = Lies(env, r->fAussen);
  r->fernversteller = Lies(env, r->fFernversteller);
  r->bas = Lies(env, r->fBas);
  r->sensor4 = Lies(env, r->fSensor4);
  r->sensor5 = Lies(env, r->fSensor5);
  r->energiespar = Lies(env, r->fEnergiespar);
  r->ueberwaerme = Lies(env, r->fUeberwaerme);
  r->extSchalter = Lies(env, r->fExtSchalter);
  r->taupunktSchalter = Lies(env, r->fTaupunktSchalter);
  r->feuchte = Lies(env, r->fFeuchte);
  r->feuchteTemperatur = Lies(env, r->fFeuchteTemperatur);
  for (int i = 0; i < HK_RTH; ++i) r->raum[i] = Lies(env, r->fRaum[i]);
}

// The operating-mode switch: its reading to a mode; it replaces the
// effective mode except a holiday or the screed drying.
void Betriebsartenschalter(HeizkreisParameter* r) {
  // Presets for a circuit without a usable switch: not active, and the shown switch mode equals
  // the effective one.
  r->schalterAktiv = 0;
  r->schalterBetriebsart = r->betriebsart;
  if (r->basAn == 0 || r->bas.status == TCC_STATUS_KEIN_WERT) return;
  int modus = -1;
  // Reading 2 and everything outside 1 to 7 take the default branch, which leaves mode and presets
  // as they are.
  switch (r->bas.wert) {
    case 1: modus = HK_MODUS_AUS; break;
    case 3: modus = HK_MODUS_AUTO; break;
    case 4: modus = HK_MODUS_TAG; break;
    case 5: modus = HK_MODUS_NACHT; break;
    case 6: modus = HK_MODUS_SOMMER; break;
    case 7: modus = HK_MODUS_URLAUB; break;
    default: return;
  }
  // The position is reported even if a holiday or the screed drying keeps the mode from changing
  // below.
  r->schalterAktiv = 1;
  r->schalterBetriebsart = static_cast<uint8_t>(modus);
  if (r->betriebsart != HK_MODUS_URLAUB && r->estrich == 0) r->betriebsart = static_cast<uint8_t>(modus);
}

// A value of 0 is sent as well, so switching off is an explicit request. Function 0 means there is
// no such actuator and nothing is sent.
void Anfordern(Umgebung* env, uint16_t funktion, int32_t wert) {
  if (funktion != 0) Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, funktion, 1, TCC_STANDARD_PRIORITAET, wert);
}

// For the mixer outputs: the request carries two cycle times besides the value.
void Takt(Umgebung* env, uint16_t funktion, const HeizkreisAnforderung& a) {
  if (funktion != 0)
    Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, funktion, 1, TCC_STANDARD_PRIORITAET, a.wert, a.takt1,
                                                    a.takt2);
}

// Turns the decisions of the calculation into requests. Plain relays get 100 for on and 0 for off;
// only the mixer and the temperature request differ.
void Aktoren(Umgebung* env, const HeizkreisParameter* r) {
  Anfordern(env, r->aPumpe, r->pumpe != 0 ? 100 : 0);
  Takt(env, r->aMischerAuf, r->mischerAuf);
  Takt(env, r->aMischerZu, r->mischerZu);
  Anfordern(env, r->aNachheizung, r->nachheizungRelais != 0 ? 100 : 0);
  Anfordern(env, r->aLadepumpe, r->ladepumpe != 0 ? 100 : 0);
  // The temperature is passed on whether or not the backup heating runs; only the priority
  // changes, 75 while it is on and 85 while it is off.
  if (r->aTemperatur != 0)
    Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, r->aTemperatur, 1, r->nachheizungRelais != 0 ? 75 : 85,
                                                    r->nachheizungTemperatur);
  for (int i = 0; i < HK_RTH; ++i) Anfordern(env, r->aRaum[i], r->raumRelais[i] != 0 ? 100 : 0);
  Anfordern(env, r->aKuehlung, r->kuehlRelais != 0 ? 100 : 0);
  Anfordern(env, r->aTaupunkt, r->taupunktRelais != 0 ? 100 : 0);
  Anfordern(env, r->aNotAus, r->notAusRelais != 0 ? 100 : 0);
}

// The order matters: the mode switch needs its reading, the calculation needs the mode the switch
// may have changed, and the actuators need the results.
void Regelung(Umgebung* env, HeizkreisParameter* r, HeizkreisZustand* z) {
  LiesEingaenge(env, r);
  Betriebsartenschalter(r);
  Heizung_HeizkreisBerechne(r, z);
  Aktoren(env, r);
}

// ---- store results -------------------------------------------------------------------

int32_t Speichere(Umgebung* env, const BlockKontext* k, void* rahmen, void* instanz) {
  const HeizkreisParameter* r = static_cast<const HeizkreisParameter*>(rahmen);
  const int32_t n = Objekt(k);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
  HeizkreisTeilB* b = Heizkreis_TeilB(Heizung_GetHeizkreisNode(n));
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(n);
  const HeizkreisZustand* z = static_cast<const HeizkreisZustand*>(instanz);
  if (r == nullptr || p == nullptr || live == nullptr || z == nullptr) return 0;

  live->Status = static_cast<int8_t>(r->status);
  live->Betriebsstatus = static_cast<int8_t>(r->betriebsstatus);
  // The set point is stored unchanged in the unit it was calculated in and converted only for the
  // other one, so no rounding creeps into the leading value.
  if (r->fahrenheit != 0) {
    live->TVorlaufSoll_F = r->vorlaufSoll;
    live->TVorlaufSoll_C = static_cast<int16_t>(Heizung_FahrenheitZuCelsius(r->vorlaufSoll));
  } else {
    live->TVorlaufSoll_C = r->vorlaufSoll;
    live->TVorlaufSoll_F = static_cast<int16_t>(Heizung_CelsiusZuFahrenheit(r->vorlaufSoll));
  }

  // Burner starts: one per switch-on of the backup heating.
  uint8_t zustand = live->Zustand;
  if (r->nachheizungRelais != 0) {
    // The bit remembers that this start has been counted. It is cleared once the relay goes off,
    // so a run lasting many passes counts once.
    if ((zustand & Heizkreis_BrennerstartsStatus_Bit) == 0) {
      zustand = static_cast<uint8_t>(zustand | Heizkreis_BrennerstartsStatus_Bit);
      if (b != nullptr) {
        // Runs from 0 to 999999999; the next start sets it back to 0.
        b->Brennerstarts = b->Brennerstarts + 1 >= 1000000000u ? 0 : b->Brennerstarts + 1;
        // The counter was written directly, so the storage has to be told about it.
        Persistents_NotifyChanged(&b->Brennerstarts, sizeof b->Brennerstarts, 0);
      }
    }
  } else {
    zustand = static_cast<uint8_t>(zustand & ~Heizkreis_BrennerstartsStatus_Bit);
  }
  // The bits are gathered in a local copy and written back in one go below. Bits not named here
  // keep the value they had in live data.
  auto setze = [&](uint8_t bit, bool an) { zustand = static_cast<uint8_t>(an ? zustand | bit : zustand & ~bit); };
  setze(Heizkreis_Nachheizung_Zustand_Bit, r->nachheizungRelais != 0);
  setze(Heizkreis_BetriebsartenschalterAktiv_Bit, r->schalterAktiv != 0);
  setze(Heizkreis_Kuehlung_Taupunkt_NotAus_Gesperrt_Bit, z->notAus != 0);
  setze(Heizkreis_Kuehlung_UnterVorlaufMin_Gesperrt_Bit, z->unterMin != 0);
  live->Zustand = zustand;
  live->MischerStatus = static_cast<int8_t>(r->mischerStatus);
  live->BetriebsartenschalterBetriebsart = static_cast<int8_t>(r->schalterBetriebsart);

  // The mode written back serves the holiday fallback, the coupling and the
  // operating-mode switch; the screed drying's override is never stored.
  if (r->estrich == 0 && r->betriebsart <= HK_MODUS_AUS && p->Betriebsart != r->betriebsart)
    SetzeByte(&p->Betriebsart, r->betriebsart);

  live->Kuehlung_Taupunkt_Wert_C = z->taupunkt;
  // Without a valid dew point the Fahrenheit value is 0, not the 32.0 that converting 0 would
  // give.
  live->Kuehlung_Taupunkt_Wert_F = static_cast<int16_t>(z->taupunktGueltig != 0 ? Heizung_CelsiusZuFahrenheit(z->taupunkt) : 0);

  // Screed monitoring.
  if (EstrichtrocknungHeizkreisTeilRam* eHk = EstrichtrocknungHeizkreis_TeilRam(Heizung_GetHeizkreis(n)->screed)) {
    const EstrichtrocknungTeilA* e = Estrichtrocknung_TeilA(Estrich());
    const EstrichtrocknungTeilRam* eLive = Estrichtrocknung_TeilRam(Estrich());
    // Limits stay 0 if the programme's records cannot be had. They are not judged then, because
    // estrich is set in LadeParameter only when both records exist.
    HeizkreisEstrichGrenzen g{};
    g.fahrenheit = r->fahrenheit;
    g.vorlaufMax = Einheit(env, p->TVorlaufMax_C, p->TVorlaufMax_F);
    if (e != nullptr && eLive != nullptr) {
      g.estrichMax = Einheit(env, e->TMax_C, e->TMax_F);
      g.anstieg = Einheit(env, e->dTAnstieg_K, e->dTAnstieg_R);
      g.soll = Einheit(env, eLive->TVorlaufSoll_C, eLive->TVorlaufSoll_F);
      g.anstiegszeitStunden = e->dtAnstiegszeit;
    }
    Heizung_UeberwacheEstrich(eHk, r->estrich != 0, r->vorlauf.wert, r->vorlauf.Gueltig(), &g);
  }

  // The backup heating is a request source of its heat request.
  const HeizungRelaisPaar paar{p->Relais6_Funktion, static_cast<int8_t>(p->Relais6_Nr)};
  // Without a relay there is no output that could ask for heat, so the source is not registered.
  if (p->Relais6_Nr != 0) Heizung_RegisterAnforderungQuelle(env, k, &paar);
  return 0;
}

// One pass for one circuit: load, calculate, store. The frame is on the stack and does not outlive
// the pass; what must last goes into the instance data or the records.
int32_t Prozess(Umgebung* env, const BlockKontext* k) {
  HeizkreisParameter rahmen{};
  // Set in advance so that the unit is right even if loading returns before it fills the frame.
  rahmen.fahrenheit = HeizungBaustein::Fahrenheit(env) ? 1 : 0;
  Tcc_LadeParameter(env, k, &rahmen);
  HeizkreisZustand* z = static_cast<HeizkreisZustand*>(Tcc_GetInstanzDaten(env, k));
  // Without instance data nothing is calculated, no request is sent and nothing is stored.
  if (z == nullptr) return 0;
  Regelung(env, &rahmen, z);
  return Tcc_SpeichereErgebnisse(env, k, &rahmen, z);
}

uint16_t Intervall() { return TCC_STANDARD_INTERVALL; }

// The initialisers are positional, so their order must match the members of the structure.
constexpr BlockKlassenBenutzerFunktionen kBenutzer = {DarfNeu, Neu, Loeschen, Aktualisieren, InstanzDaten,
                                                      LadeParameter, Speichere};
constexpr BlockKlassenBeschreibung kKlasse = {nullptr, nullptr, Intervall, Prozess, nullptr, nullptr};

// Called for each listed circuit: enters the name key, built from class and user number, and the
// two menu numbers, which are a base plus the object number. kontext must point to an int, which
// counts the entries.
void ListenEintrag(const BlockKontext* k, void* kontext) {
  int* anzahl = static_cast<int*>(kontext);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(k->objekt);
  if (live == nullptr) return;
  live->Name = static_cast<uint16_t>(Regelung_PackWfKey(static_cast<int8_t>(k->klasse), static_cast<int8_t>(k->benutzerNr)));
  live->MenuId = static_cast<uint16_t>(HEIZKREIS_MENU_BASIS + k->objekt);
  live->StatusMenuId = static_cast<uint16_t>(HEIZKREIS_STATUSMENU_BASIS + k->objekt);
  ++*anzahl;
}

}  // namespace

// Never returns null: numbers outside 1 to HEIZKREIS_ANZAHL give the empty slot 0. The slots are
// built here on first use, so every access should go through this function.
const HeizkreisSlot* Heizung_GetHeizkreis(int32_t n) {
  BaueSlots();
  return n >= 1 && n <= HEIZKREIS_ANZAHL ? &slots[n] : &slots[0];
}

const HeizkreisRecord* Heizung_GetHeizkreisNode(int32_t n) { return Heizung_GetHeizkreis(n)->node; }

const HeizkreisSlot* Heizung_FindHeizkreisByValueId(int32_t id) {
  for (int n = 1; n <= HEIZKREIS_ANZAHL; ++n) {
    const HeizkreisSlot* s = Heizung_GetHeizkreis(n);
    // The upper end is exclusive: firstId + HEIZKREIS_FENSTER already belongs to the next circuit.
    // An id in no window gives the empty slot.
    if (id >= s->firstId && id < s->firstId + HEIZKREIS_FENSTER) return s;
  }
  return Heizung_GetHeizkreis(0);
}

HeizkreisTeilA* Heizung_HeizkreisParameter(int32_t n) { return Heizkreis_TeilA(Heizung_GetHeizkreisNode(n)); }
HeizkreisTeilRam* Heizung_HeizkreisLive(int32_t n) { return Heizkreis_TeilRam(Heizung_GetHeizkreisNode(n)); }

void Heizung_RegisterHeizkreise(Umgebung* env) {
  // The environment is rebuilt once per control cycle: the holiday days'
  // edit counts its time here.
  if (urlaubEingabe > 0) --urlaubEingabe;
  // The framework is told in order of dependence: group, class, callbacks, then the objects. The
  // block update comes last, when every circuit has been defined.
  Tcc_DefiniereBlockGruppe(env, HEIZKREIS_GRUPPE, HEIZKREIS_ANZAHL, HEIZKREIS_ANZAHL);
  Tcc_DefiniereBlockKlasse(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, HEIZKREIS_ANZAHL, &kKlasse);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, &kBenutzer);
  for (int n = 1; n <= HEIZKREIS_ANZAHL; ++n) {
    const HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
    if (p == nullptr || !Bit(p->Optionen1, Heizkreis_Type_Bit)) continue;
    // A stored record without a number runs under its slot number. Aktualisieren then writes that
    // instance number into the settings.
    const int8_t instanz = p->Nr != 0 ? p->Nr : static_cast<int8_t>(n);
    if (Tcc_DefiniereBlockObjekt(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, static_cast<int8_t>(n), instanz) == 0)
      continue;
    // A circuit still marked as new exists as an object but is not processed for as long as the
    // bit is set.
    if (Bit(p->Optionen1, Heizkreis_NeueFunktion_Bit))
      Tcc_SetBlockObjektFlags(env, HEIZKREIS_GRUPPE, static_cast<int8_t>(n), TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  }
  Tcc_AktualisiereBloecke(env, HEIZKREIS_GRUPPE, 0, 1);
}

void Heizung_RefreshHeizkreisList(Umgebung* env) {
  int anzahl = 0;
  // Fills the entries of the circuits the framework lists. The loop after it clears those of
  // unused slots, so a deleted circuit does not leave its old name and menus behind.
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, HEIZKREIS_GRUPPE, 0, 1, ListenEintrag, &anzahl);
  for (int n = 1; n <= HEIZKREIS_ANZAHL; ++n) {
    const HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
    HeizkreisTeilRam* live = Heizung_HeizkreisLive(n);
    if (p == nullptr || live == nullptr || Bit(p->Optionen1, Heizkreis_Type_Bit)) continue;
    live->Name = 0;
    live->MenuId = 0;
    live->StatusMenuId = 0;
  }
  // Offers the name key that a newly created circuit would get.
  Values_SetRawById(ValueId_Heizung_NeuerHeizkreisTypeIntern_Name,
                    Regelung_GetNeueWfKey(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN));
}

// Answers 1 as soon as one slot lacks the type bit, else 0; slots without a record do not count as
// free.
int32_t Heizung_HasFreeHeizkreis() {
  for (int n = 1; n <= HEIZKREIS_ANZAHL; ++n) {
    const HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
    if (p != nullptr && !Bit(p->Optionen1, Heizkreis_Type_Bit)) return 1;
  }
  return 0;
}

// Serves both create and delete, so it must cope with a slot that was never in use as well as with
// a fully configured one.
void Heizung_ResetHeizkreis(int32_t n) {
  const HeizkreisSlot* s = Heizung_GetHeizkreis(n);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(n);
  if (p == nullptr || live == nullptr) return;
  // The timers are released first, because the reset below wipes the numbers that say which ones
  // they are.
  Wsu_Free(p->SchaltuhrNr);
  Wsu_Free(p->Raumthermostat1_SchaltuhrNr);
  Wsu_Free(p->Raumthermostat2_SchaltuhrNr);
  Wsu_Free(p->Raumthermostat3_SchaltuhrNr);
  Wsu_Free(p->Raumthermostat4_SchaltuhrNr);
  Wsu_Free(p->Raumthermostat5_SchaltuhrNr);
  Persistents_ResetRange(p, sizeof *p, 0);
  // Presets go on top of the reset values, so they have to follow it. The range is this circuit's
  // id window, both ends included.
  Config_ApplyValuePresets(-1, s->firstId, static_cast<uint16_t>(s->firstId + HEIZKREIS_FENSTER - 1));
  *live = HeizkreisTeilRam{};
}

// Opens the entry period when holiday mode is chosen with no days set. Without it LadeParameter
// would put the mode back to automatic in the next pass, before any days could be typed in.
void Heizung_OnBetriebsartChange(int32_t n, int32_t neu) {
  (void)n;
  if (neu != HK_MODUS_URLAUB || Values_GetById(ValueId_Urlaubsfunktion_Tage) != 0) return;
  urlaubEingabe = kUrlaubEingabeZyklen;
}

// Opening starts the full count again. Closing sets it to 0 at once, so a holiday mode still
// without days falls back at the next load.
void Heizung_SetUrlaubEingabeOffen(int32_t offen) { urlaubEingabe = offen != 0 ? kUrlaubEingabeZyklen : 0; }
int32_t Heizung_IsUrlaubEingabeOffen() { return urlaubEingabe != 0 ? 1 : 0; }

// Gives the flow temperature kept in the instance data. An unknown circuit yields value 0 and
// status 0; status may be null if the caller does not need it.
int32_t Heizung_GetHeizkreisVorlauf(int32_t n, uint8_t* status) {
  const HeizkreisZustand* z = Zustand(n);
  if (status != nullptr) *status = z != nullptr ? z->vorlaufStatus : 0;
  return z != nullptr ? z->vorlauf : 0;
}

// Watches the flow temperature of one circuit during screed drying. Each call is one tick for five
// timers, so the limits count calls and the caller has to keep a steady rhythm.
void Heizung_UeberwacheEstrich(EstrichtrocknungHeizkreisTeilRam* r, bool aktiv, int32_t vorlauf, bool gueltig,
                               const HeizkreisEstrichGrenzen* g) {
  if (r == nullptr || g == nullptr) return;
  // Outside the programme everything is cleared, including a fault found earlier. This is the way
  // a fault goes away.
  if (!aktiv) {
    *r = EstrichtrocknungHeizkreisTeilRam{};
    return;
  }
  // Once a fault is set, no further check is made and the mask is held. Several bits can still
  // appear together if their timers run out in the same call.
  if (r->FehlerMaske == 0) {
    struct Pruefung {
      uint32_t* timer;
      bool bedingung;
      uint32_t grenze;
    };
    // The margin above the flow maximum is 5.0 kelvin, which is 9.0 in Fahrenheit steps.
    const int32_t zuschlag = g->fahrenheit != 0 ? 90 : 50;
    // Faults in order: no valid reading, flow too far above the circuit's maximum, above the
    // programme's maximum, above the set point, below the set point. With a set point of 35.0 and
    // a rise of 5.0, the fourth check holds from 40.0 up and the fifth from 30.0 down. An invalid
    // reading makes the last four conditions false and so restarts their timers.
    const Pruefung pruefungen[5] = {
        {&r->FehlerTimer1, !gueltig, 10},
        {&r->FehlerTimer2, gueltig && vorlauf >= g->vorlaufMax + zuschlag, 300},
        {&r->FehlerTimer3, gueltig && vorlauf >= g->estrichMax + g->anstieg, 1800},
        {&r->FehlerTimer4, gueltig && vorlauf >= g->soll + g->anstieg, 7200},
        {&r->FehlerTimer5, gueltig && vorlauf <= g->soll - g->anstieg,
         static_cast<uint32_t>(g->anstiegszeitStunden) * 3600},
    };
    for (int i = 0; i < 5; ++i) {
      const Pruefung& pr = pruefungen[i];
      if (!pr.bedingung) {
        *pr.timer = 0;
        continue;
      }
      // The condition must hold without a break: with a limit of 300 the first 300 calls count up
      // and the 301st sets the fault. A limit of 0 sets it on the first call.
      if (*pr.timer >= pr.grenze)
        r->FehlerMaske = static_cast<int8_t>(r->FehlerMaske | (1 << i));
      else
        ++*pr.timer;
    }
  }
  // The status names the lowest fault bit plus one, with 0 for none: a mask of 10, bits 1 and 3,
  // gives status 2.
  r->Status = 0;
  for (int i = 0; i < 5; ++i)
    if ((r->FehlerMaske & (1 << i)) != 0) {
      r->Status = static_cast<int8_t>(i + 1);
      break;
    }
}
