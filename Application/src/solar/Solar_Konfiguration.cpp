// The solar configuration: block group 1 from the system number, the exchange
// record, the collector and store names and the small services around them.
#include <cstring>
#include <new>

#include "Persistents_Locks.h"
#include "TccAktoren.h"
#include "TccUmgebung.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Layout.h"

namespace {

// Joins what Tcc_DefiniereBlockKlasse and Tcc_SetBlockKlassenBenutzerFunktionen need for one
// class.
struct KlassenEintrag {
  int8_t klasse;
  int8_t maxObjekte;
  const BlockKlassenBeschreibung* beschreibung;
  const BlockKlassenBenutzerFunktionen* benutzer;
};

// Only collectors and stores have several objects, up to 3 and 5. Solar_ConfigureSystem announces
// eight classes, so a further entry needs that number raised too.
const KlassenEintrag kKlassen[8] = {
    {SOLAR_KLASSE_KOLLEKTOREN, 3, &Solar_Kollektoren_Klasse, &Solar_Kollektoren_Benutzer},
    {SOLAR_KLASSE_SPEICHER, 5, &Solar_Speicher_Klasse, &Solar_Speicher_Benutzer},
    {SOLAR_KLASSE_LADEFREIGABE, 1, &Solar_Ladefreigabe_Klasse, &Solar_Ladefreigabe_Benutzer},
    {SOLAR_KLASSE_LADESTEUERUNG, 1, &Solar_Ladesteuerung_Klasse, &Solar_Ladesteuerung_Benutzer},
    {SOLAR_KLASSE_STATUS, 1, &Solar_Status_Klasse, &Solar_Status_Benutzer},
    {SOLAR_KLASSE_FUNKTIONSKONTROLLE, 1, &Solar_Funktionskontrolle_Klasse, &Solar_Funktionskontrolle_Benutzer},
    {SOLAR_KLASSE_URLAUBSFUNKTION, 1, &Solar_Urlaubsfunktion_Klasse, &Solar_Urlaubsfunktion_Benutzer},
    {SOLAR_KLASSE_UEBERWAERMEABFUHR, 1, &Solar_Ueberwaermeabfuhr_Klasse, &Solar_Ueberwaermeabfuhr_Benutzer},
};

// The number the last configuration of this run built; -1 before the first.
int32_t letzteSystemId = -1;
// The last number reported as not buildable, while one is.
bool gemeldet = false;
// Together with gemeldet this keeps a number that stays wrong from being reported at each
// configuration.
int32_t gemeldeteSystemId = 0;

void SetzeGespeichert(int8_t* feld, int8_t wert) {
  // An unchanged value is not announced, so repeated configurations cause no needless saving.
  if (*feld == wert) return;
  *feld = wert;
  Persistents_NotifyChanged(feld, 1, 1);
}

// Input of collector n and store n by their position in the layout.
int8_t KollektorSensor(int32_t n) { return n == 1 ? 1 : n == 2 ? 6 : 8; }
// n must be at least 1. Input 6 belongs to collector 2 as soon as there is one, so store 4 moves
// from 6 to 7, and store 5 gets 0, no sensor.
int8_t SpeicherSensor(int32_t n, int32_t kollektoren) {
  static constexpr int8_t kFest[3] = {2, 4, 5};
  if (n <= 3) return kFest[n - 1];
  if (kollektoren <= 1) return n == 4 ? 6 : 7;
  return n == 4 ? 7 : 0;
}

// A layout change brings the sensors of the new layout's positions; otherwise
// only a collector or store without a sensor gets its position's sensor, so an
// installer's choice survives the reconfigurations and restarts.
void Voreinstellen(int8_t* nr, int8_t vorgabe, bool neuesLayout) {
  // An example: store 2 was set by hand to input 7. A restart with the same layout leaves the 7; a
  // change of layout during the run brings back 4.
  if (neuesLayout || *nr == 0) SetzeGespeichert(nr, vorgabe);
}

// State handed through the building steps. Objects are numbered from 1 in the order of their
// definition, so the order of the calls decides the object numbers.
struct Aufbau {
  Umgebung* env;
  int8_t naechstesObjekt;
  bool neuesLayout;
  int32_t kollektoren;
};

void DefiniereObjekt(Aufbau& a, int8_t klasse, int8_t instanz) {
  Tcc_DefiniereBlockObjekt(a.env, SOLAR_GRUPPE, klasse, a.naechstesObjekt, instanz);
  ++a.naechstesObjekt;
}

void Kollektor(Aufbau& a, int32_t n) {
  if (Solar_KolTeilA* teil = Solar_Kol_TeilA(Solar_GetKollektor(n)))
    Voreinstellen(&teil->Sensor1_Nr, KollektorSensor(n), a.neuesLayout);
  // The object is defined even if the collector has no stored record; only the sensor preset is
  // then skipped.
  DefiniereObjekt(a, SOLAR_KLASSE_KOLLEKTOREN, static_cast<int8_t>(n));
}

void Speicher(Aufbau& a, int32_t n) {
  // Passes on the number of collectors, because the inputs of stores 4 and 5 depend on it.
  if (Solar_SpTeilA* teil = Solar_Sp_TeilA(Solar_GetSpeicher(n)))
    Voreinstellen(&teil->Sensor1_Nr, SpeicherSensor(n, a.kollektoren), a.neuesLayout);
  DefiniereObjekt(a, SOLAR_KLASSE_SPEICHER, static_cast<int8_t>(n));
}

// Gives solar relay n the function, its actuator record and its role's entry.
void Relais(Umgebung* env, SolarAustausch* austausch, int32_t n, uint8_t id, uint8_t index) {
  Solar_RelaisTeilRam* relais = Solar_Relais_TeilRam(Solar_GetRelais(n));
  if (relais == nullptr) return;
  const uint16_t funktion = Tcc_ErzeugeAktorFunktion(id, index);
  relais->Funktion = static_cast<int16_t>(funktion);
  // The relay number must be assigned before the binding, which receives the address of this
  // field.
  relais->Nr = static_cast<int8_t>(Aktor_AssignRelaisPreset(env, funktion, static_cast<int8_t>(n)));
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&relais->Nr), funktion);
  const int rolle = Solar_RolleVon(id, index);
  // The table tells other blocks which function drives a role. A pair without a role gives -1 and
  // must not be used as an index.
  if (austausch != nullptr && rolle >= 0) austausch->aktorFunktion[rolle] = funktion;
}

int32_t BaubareSystemId(Umgebung* env, int32_t systemId) {
  if (Solar_IstSystemIdGueltig(systemId)) {
    // A valid number also ends the suppression, so the same wrong number is reported again later.
    gemeldet = false;
    return systemId;
  }
  // Reports once per wrong number; a different wrong number is reported anew.
  if (!gemeldet || systemId != gemeldeteSystemId) {
    gemeldet = true;
    gemeldeteSystemId = systemId;
    Tcc_MeldeFehler(env, "Solar_ConfigureSystem", __FILE__, __LINE__,
                    "solar system number without a layout, layout 1-1-1 used", 0, systemId);
  }
  return SOLAR_STANDARD_SYSTEMID;
}

}  // namespace

// The next configuration then counts as the first of the run and leaves sensors that are already
// set alone.
void Solar_VergissKonfiguration() {
  letzteSystemId = -1;
  gemeldet = false;
}

// Maps an actuator to its place in aktorFunktion: collector pumps 0 to 2, collector valves 3 to 5,
// primary pump 6, store pumps 7 to 11, store valves 12 to 16 and three-way valves 17 to 20. Store
// pump 3 gives 9. An index outside its range gives -1, so ranges never overlap.
int Solar_RolleVon(uint8_t id, uint8_t index) {
  switch (id) {
    case SOLAR_AKTOR_KOLLEKTORPUMPE:
      return index >= 1 && index <= 3 ? index - 1 : -1;
    case SOLAR_AKTOR_KOLLEKTORVENTIL:
      return index >= 1 && index <= 3 ? 3 + index - 1 : -1;
    case SOLAR_AKTOR_PRIMAERPUMPE:
      return index == 0 ? 6 : -1;
    case SOLAR_AKTOR_SPEICHERPUMPE:
      return index >= 1 && index <= 5 ? 7 + index - 1 : -1;
    case SOLAR_AKTOR_SPEICHERVENTIL:
      return index >= 1 && index <= 5 ? 12 + index - 1 : -1;
    case SOLAR_AKTOR_DREIWEGEVENTIL:
      return index >= 1 && index <= 4 ? 17 + index - 1 : -1;
    default:
      return -1;
  }
}

// The exchange record lives in the bytes the control core reserves for it.
static_assert(sizeof(SolarAustausch) <= sizeof(AnlageZustand::solarZustand));
// The record is placed in plain bytes, so its alignment must not exceed that of a pointer.
static_assert(alignof(SolarAustausch) <= alignof(void*));

SolarAustausch* Solar_GetAustausch(const Umgebung* env) {
  AnlageZustand* z = Anlage_GetZustand(env);
  // std::launder is needed because the storage is declared as bytes but accessed as a record.
  // Callers must expect null when there is no plant state.
  return z != nullptr ? std::launder(reinterpret_cast<SolarAustausch*>(z->solarZustand)) : nullptr;
}

void Solar_ResetZustand(Umgebung* env) {
  SolarAustausch* x = Solar_GetAustausch(env);
  // The assignment that follows also empties the actuator table. The reset therefore has to run
  // before Solar_ConfigureSystem, which fills that table.
  if (x == nullptr) return;
  *x = SolarAustausch{};
  x->kollektoren = Solar_GetKollektorenRecord();
  x->speicher = Solar_GetSpeicherRecord();
  x->ladefreigabe = Solar_GetLadefreigabeRecord();
  x->ladesteuerung = Solar_GetLadesteuerungRecord();
  x->bypass = Solar_GetBypassRecord();
  x->ktBypass = Solar_GetKtBypassRecord();
  x->extWt = Solar_GetExtWtRecord();
  x->drainBack = Solar_GetDrainBackRecord();
  x->frostschutz = Solar_GetFrostschutzRecord();
  x->roehrenkollektor = Solar_GetRoehrenkollektorRecord();
  x->zieltemperatur = Solar_GetZieltemperaturRecord();
  // The cooling is chosen here only: during holiday days the holiday cooling,
  // else the standby cooling of the optional functions; the choice holds
  // until the next reconfiguration.
  x->kuehlung = Values_GetById(ValueId_Urlaubsfunktion_Tage) != 0 ? Solar_GetUrlaubKuehlungRecord()
                                                                  : Solar_GetBereitschaftRecord();
  // These monitors are referred to by key instead of pointer; users look up the class behind the
  // key and compare its signature before reading.
  x->volumenstrom = {2, 13};
  x->druck = {2, 14};
  x->ueberwaerme = {2, 12};
}

void Solar_ConfigureSystem(Umgebung* env, int32_t systemId) {
  // 1. Block group 1 and its eight classes.
  Tcc_DefiniereBlockGruppe(env, SOLAR_GRUPPE, 8, 14);
  // The classes must exist before the first object of them is defined further down.
  for (const KlassenEintrag& k : kKlassen) {
    Tcc_DefiniereBlockKlasse(env, SOLAR_GRUPPE, k.klasse, k.maxObjekte, k.beschreibung);
    Tcc_SetBlockKlassenBenutzerFunktionen(env, SOLAR_GRUPPE, k.klasse, k.benutzer);
  }
  // 2. The actuator-function table of the exchange record.
  SolarAustausch* austausch = Solar_GetAustausch(env);

  // 3. The layout; a number that cannot be built here runs as 1-1-1.
  const int32_t id = BaubareSystemId(env, systemId);
  int32_t a = 0, b = 0, c = 0;
  Solar_DecodeSystemId(id, &a, &b, &c);
  // The result is used without a null test. That rests on BaubareSystemId, which passes only valid
  // numbers or the standard layout.
  const SolarFall* fall = Solar_FindFall(a, b, c);
  // The first configuration after the start finds -1 and so is no layout change, which keeps the
  // stored sensors. It must be evaluated before letzteSystemId is overwritten.
  Aufbau aufbau{env, 1, letzteSystemId >= 0 && letzteSystemId != id, a};
  letzteSystemId = id;

  // 4. Collectors, stores and relays.
  if (a >= 1) Kollektor(aufbau, 1);
  // The layout decides whether collector 2 gets its object number before or after the stores.
  if (a >= 2 && fall->kollektor2Zuerst) Kollektor(aufbau, 2);
  for (int32_t n = 1; n <= b; ++n) Speicher(aufbau, n);
  if (a >= 2 && !fall->kollektor2Zuerst) Kollektor(aufbau, 2);
  if (a >= 3) Kollektor(aufbau, 3);
  uint16_t relaisMaske = 0;
  // Counts on beyond the loop, so the third collector takes the next free relay: after four relays
  // of the layout it is relay 5.
  int32_t n = 1;
  for (int i = 0; i < fall->relaisAnzahl; ++i, ++n) {
    Relais(env, austausch, n, fall->relaisId[i], fall->relaisIndex[i]);
    // Bit n stands for relay n and bit 0 stays unused; step 8 clears the relays whose bit is
    // missing.
    relaisMaske = static_cast<uint16_t>(relaisMaske | 1u << n);
  }
  if (a >= 3) {
    // The third collector's relay is of the kind of the other two.
    uint8_t art = SOLAR_AKTOR_KOLLEKTORVENTIL;
    for (int i = 0; i < fall->relaisAnzahl; ++i)
      if (fall->relaisId[i] == SOLAR_AKTOR_KOLLEKTORPUMPE) art = SOLAR_AKTOR_KOLLEKTORPUMPE;
    Relais(env, austausch, n, art, 3);
    relaisMaske = static_cast<uint16_t>(relaisMaske | 1u << n);
  }

  // 5. The optional flow and return sensors.
  if (Solar_VorlaufSensorTeilA* teil = Solar_VorlaufSensor_TeilA(Solar_VorlaufSensor_DescriptorOf(1)))
    Solar_VorlaufSensor_TeilRam(Solar_VorlaufSensor_DescriptorOf(1))->Funktion = Sensor_BindTemperaturEingang(
        env, static_cast<uint32_t>(Values_GetById(ValueId_Solar_OVorlaufSensor)),
        reinterpret_cast<uint8_t*>(&teil->Nr), 5, 0);
  if (Solar_RuecklaufSensorTeilA* teil = Solar_RuecklaufSensor_TeilA(Solar_RuecklaufSensor_DescriptorOf(1)))
    Solar_RuecklaufSensor_TeilRam(Solar_RuecklaufSensor_DescriptorOf(1))->Funktion = Sensor_BindTemperaturEingang(
        env, static_cast<uint32_t>(Values_GetById(ValueId_Solar_ORuecklaufSensor)),
        reinterpret_cast<uint8_t*>(&teil->Nr), 6, 0);

  // 6. The excess-heat relay's function.
  if (Solar_UrlaubsfunktionTeilA* u = Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1))) {
    const int16_t f = static_cast<int16_t>(Tcc_ErzeugeAktorFunktion(SOLAR_AKTOR_UEBERWAERME, 0));
    // Announced only on a difference, so an ordinary start does not trigger saving.
    if (u->Ueberwaermeabfuhr_Relais1_Funktion != f) {
      u->Ueberwaermeabfuhr_Relais1_Funktion = f;
      Persistents_NotifyChanged(&u->Ueberwaermeabfuhr_Relais1_Funktion, 2, 1);
    }
  }

  // 7. One object each of classes 3 to 8.
  for (int8_t k = SOLAR_KLASSE_LADEFREIGABE; k <= SOLAR_KLASSE_UEBERWAERMEABFUHR; ++k) DefiniereObjekt(aufbau, k, 1);

  // 8. The solar relays outside the layout drive nothing.
  for (int32_t r = 1; r <= SOLAR_RELAIS_ANZAHL; ++r) {
    // A relay left over from a larger layout would otherwise keep its former function and number.
    if (relaisMaske & (1u << r)) continue;
    if (Solar_RelaisTeilRam* relais = Solar_Relais_TeilRam(Solar_GetRelais(r))) {
      relais->Funktion = 0;
      relais->Nr = 0;
    }
  }

  // 9. What the layout tells the other blocks.
  env->anwendungsBytes[SOLAR_UB_SYSTEMNR] = static_cast<uint8_t>(id);
  // Solar_RefreshKollektorSpeicherNames reads the counts from these bytes, so it has to run after
  // the configuration.
  env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN] = static_cast<uint8_t>(a);
  env->anwendungsBytes[SOLAR_UB_SPEICHER] = static_cast<uint8_t>(b);
  env->anwendungsBytes[SOLAR_UB_ANORDNUNG] = fall->anordnung;
  env->anwendungsBytes[SOLAR_UB_PARALLEL] = fall->parallel;

  // 10. Count group 1 and update every object.
  Tcc_AktualisiereBloecke(env, SOLAR_GRUPPE, 0, 1);
}

void Solar_RefreshKollektorSpeicherNames(Umgebung* env) {
  const int32_t kollektoren = env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN];
  const int32_t speicher = env->anwendungsBytes[SOLAR_UB_SPEICHER];
  // 0 means not present and 1 stands for the only one of its kind; with several the names begin at
  // 2. Two collectors thus get 2, 3 and 0.
  auto name = [](int32_t n, int32_t anzahl) -> int8_t {
    if (n > anzahl) return 0;
    return static_cast<int8_t>(n == 1 && anzahl == 1 ? 1 : n + 1);
  };
  for (int32_t n = 1; n <= 3; ++n)
    if (Solar_KolTeilRam* k = Solar_Kol_TeilRam(Solar_GetKollektor(n))) k->Name = name(n, kollektoren);
  for (int32_t n = 1; n <= 5; ++n)
    if (Solar_SpTeilRam* s = Solar_Sp_TeilRam(Solar_GetSpeicher(n))) s->Name = name(n, speicher);
  Values_SetRawById(ValueId_Solar_ParallelbeladungMoeglich, env->anwendungsBytes[SOLAR_UB_PARALLEL] != 0 ? 1 : 0);
}

int32_t Solar_IsBeladungAktiv(const Umgebung*, uint8_t speicherMaske, uint8_t mitSoll) {
  const SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  const SolarSpeicher* sp = Solar_GetSpeicherRecord();
  // Leaves the requested stores that are being loaded and are not blocked: request 11111, loading
  // 00110 and blocked 00010 give 00100, so the answer is 1.
  uint32_t maske = speicherMaske & ls->summe[SOLAR_LS_L4] & ~sp->gesperrt & 0x1Fu;
  // Restricts the question further to stores whose bit in tsollErreicht is set.
  if (mitSoll != 0) maske &= sp->tsollErreicht;
  return maske != 0 ? 1 : 0;
}

int Solar_SetNeustartErkannt() {
  // Only leaves a mark; the function monitoring counts and reports the restart in its next pass
  // and clears the mark.
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt, 1);
  return 0;
}

void Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(ValueId, const ValueRecord*, int32_t oldValue,
                                                               int32_t newValue) {
  // Writing the same value again must not create or delete the object anew.
  if (oldValue == newValue) return;
  Solar_SetUeberwaermeabfuhrObjekt(newValue);
}

void Solar_SetUeberwaermeabfuhrObjekt(int32_t ein) {
  Umgebung* env = Anzeige_GetUmgebung();
  // The value can change before an environment exists; there is then no block to alter.
  if (env == nullptr) return;
  if (ein != 0) {
    Tcc_BlockObjektNeu(env, SOLAR_GRUPPE, SOLAR_KLASSE_UEBERWAERMEABFUHR, 1);
    return;
  }
  BlockKontext schluessel{};
  schluessel.gruppe = static_cast<uint8_t>(SOLAR_GRUPPE);
  schluessel.klasse = static_cast<uint8_t>(SOLAR_KLASSE_UEBERWAERMEABFUHR);
  schluessel.instanz = 1;
  // The search needs group, class and instance only, so the user number is left open.
  schluessel.benutzerNr = 0xFF;  // any
  const uint8_t objekt = Tcc_FindeBlockObjekt(env, &schluessel);
  // 0 means that the object does not exist, so switching off twice does no harm.
  if (objekt != 0) Tcc_LoescheBlockObjekt(env, SOLAR_GRUPPE, static_cast<int8_t>(objekt));
}
