// Class 2 of solar block group 1: the stores. Each object classifies its store
// against safety, maximum and target temperatures and computes, for every
// collector, the difference that decides whether and how fast the sun can
// load it; the class end derives the blocked stores and the store order.
#include <cstring>

#include "Persistents_Locks.h"
#include "TccNumerik.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Layout.h"

namespace {

using namespace solar;

// Evaluates one store per call and gathers the results of up to five in one shared record, as bit
// masks and arrays indexed by store number minus 1. Verarbeite fills a Parameter with defaults,
// has the stored settings loaded over them and hands it to Algorithmus, which also reads the
// collectors' sensors through the exchange structure. KlassenBeginn clears what must be registered
// anew on each pass. KlassenEnde needs the bits of all stores, so it must follow the last one; it
// then derives the blocked masks and the order by temperature.
struct Parameter {
  SolarAustausch* austausch;
  uint16_t sensorFunktion[4];  // store sensor, second sensor, flow, return
  uint8_t aktiviert;
  uint8_t fehlerPruefung;
  uint8_t sicherheitPruefung;
  uint8_t tmaxPruefung;
  int16_t sicherheit;
  int16_t sicherheitHysterese;
  int16_t sicherheitFeinHysterese;
  int16_t tmax;
  int16_t tmaxHysterese;
  int16_t tsoll;
  int16_t tsollHysterese;
  int16_t dTein;
  int16_t dTaus;
  int16_t dTsoll;
  int16_t anstieg;
  uint8_t vorrang;
  uint8_t minDrehzahl;
  uint16_t tMin;
};

// Gives every field a value, since Verarbeite passes an uninitialised Parameter and LadeParameter
// may return early. The sensor functions then stay 0 and the store counts as not defined.
// Temperatures are in tenths, given for both units: 950 and 2030 are 95.0 degC and 203.0 degF. The
// three check masks have a bit per sensor; LadeParameter leaves them at 1, so only the store
// sensor is checked.
void Vorgaben(const Umgebung* env, const BlockKontext* k, Parameter* p) {
  *p = Parameter{};
  p->aktiviert = 1;
  p->fehlerPruefung = p->sicherheitPruefung = p->tmaxPruefung = 1;
  p->sicherheit = K(env, 950, 2030);
  p->sicherheitHysterese = K(env, 50, 90);
  p->sicherheitFeinHysterese = K(env, 5, 9);
  p->tmax = K(env, 600, 1400);
  p->tmaxHysterese = K(env, 20, 36);
  p->tsoll = K(env, 450, 1130);
  p->tsollHysterese = K(env, 20, 36);
  p->dTein = K(env, 50, 90);
  p->dTaus = K(env, 30, 54);
  p->dTsoll = K(env, 100, 180);
  p->anstieg = K(env, 20, 36);
  p->vorrang = k->objekt;
}

const Solar_SpRecord* Speicher(const BlockKontext* k) { return Solar_GetSpeicher(k->instanz); }

uint8_t ErzeugenErlaubt(Umgebung*, const BlockKontext*) { return 1; }

// Writes only the settings named here, so the assigned Sensor1_Nr is kept. The change is reported
// once, after the last write. Clearing the RAM part also drops the bound sensor function, which
// Aktualisieren sets again.
void Grundeinstellung(Umgebung*, const BlockKontext* k) {
  Solar_SpTeilA* a = Solar_Sp_TeilA(Speicher(k));
  if (a != nullptr) {
    a->Aktiviert_SensorSchalter_Nr = 0;
    a->Aktiviert_Modus = 1;
    a->dTein_K = 60;
    a->dTein_R = 120;
    a->dTaus_K = 40;
    a->dTaus_R = 80;
    a->dTsoll_K = 100;
    a->dTsoll_R = 200;
    // 45.0 degC is 113.0 degF.
    a->Tsoll_C = 450;
    a->Tsoll_F = 1130;
    a->Tmax_C = 600;
    a->Tmax_F = 1400;
    a->Anstieg_K = 20;
    a->Anstieg_R = 40;
    a->tMin = 30;
    a->Hmax_K = 20;
    a->Hmax_R = 40;
    a->Vorrang = 1;
    a->MinDrehzahl = 30;
    Persistents_NotifyChanged(a, sizeof *a, 1);
  }
  if (Solar_SpTeilRam* r = Solar_Sp_TeilRam(Speicher(k))) std::memset(r, 0, sizeof *r);
}

AktiviertRecord* Aktiviert(Solar_SpTeilA* a) {
  // The cast below lays an AktiviertRecord over the start of the store's settings; the asserts
  // stop the build if the switch number or the mode moves.
  static_assert(offsetof(Solar_SpTeilA, Aktiviert_SensorSchalter_Nr) == 0);
  static_assert(offsetof(Solar_SpTeilA, Aktiviert_Modus) == 1);
  return reinterpret_cast<AktiviertRecord*>(a);
}

void Aktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_SpTeilA* a = Solar_Sp_TeilA(Speicher(k));
  Solar_SpTeilRam* r = Solar_Sp_TeilRam(Speicher(k));
  if (a == nullptr || r == nullptr) return;
  r->Sensor1_Funktion =
      Sensor_BindTemperaturEingang(env, 1, reinterpret_cast<uint8_t*>(&a->Sensor1_Nr), 4, k->benutzerNr);
  // Store 3 sets bit 2, value 4. The bit is only ever added here, not taken back when the sensor
  // is unbound.
  if (r->Sensor1_Funktion != 0) env->anwendungsBytes[SOLAR_UB_SPEICHERSENSOREN] |= static_cast<uint8_t>(1u << (k->instanz - 1));
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(a));
}

// All stores get the same record, so Algorithmus may write only at its own index.
void* InstanzDaten(Umgebung*, const BlockKontext*) { return Solar_GetSpeicherRecord(); }

uint16_t Funktion(const Solar_VorlaufSensorRecord* record) {
  const Solar_VorlaufSensorTeilRam* r = Solar_VorlaufSensor_TeilRam(record);
  return r != nullptr ? r->Funktion : 0;
}

void LadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  Parameter* p = static_cast<Parameter*>(frame);
  Solar_SpTeilA* a = Solar_Sp_TeilA(Speicher(k));
  const Solar_SpTeilRam* r = Solar_Sp_TeilRam(Speicher(k));
  p->austausch = Solar_GetAustausch(env);
  // The exchange pointer is already set at this point; everything else keeps the values from
  // Vorgaben.
  if (a == nullptr || r == nullptr) return;
  const bool f = Fahrenheit(env);
  p->sensorFunktion[0] = r->Sensor1_Funktion;
  p->sensorFunktion[1] = 0;
  // The flow and return sensors are record 1 for every store, not one per store.
  p->sensorFunktion[2] = Funktion(Solar_VorlaufSensor_DescriptorOf(1));
  const Solar_RuecklaufSensorTeilRam* ruecklauf = Solar_RuecklaufSensor_TeilRam(Solar_RuecklaufSensor_DescriptorOf(1));
  p->sensorFunktion[3] = ruecklauf != nullptr ? ruecklauf->Funktion : 0;
  p->aktiviert = Regelung_GetAktiviertStatus(env, 1, Aktiviert(a)) == SCHALT_STATUS_EIN ? 1 : 0;
  p->tmax = f ? a->Tmax_F : a->Tmax_C;
  p->tsoll = f ? a->Tsoll_F : a->Tsoll_C;
  p->dTein = f ? a->dTein_R : a->dTein_K;
  p->dTaus = f ? a->dTaus_R : a->dTaus_K;
  p->dTsoll = f ? a->dTsoll_R : a->dTsoll_K;
  p->anstieg = f ? a->Anstieg_R : a->Anstieg_K;
  p->vorrang = static_cast<uint8_t>(a->Vorrang);
  p->minDrehzahl = static_cast<uint8_t>(a->MinDrehzahl);
  p->tMin = static_cast<uint16_t>(a->tMin);
  const int16_t hmax = f ? a->Hmax_R : a->Hmax_K;
  // One stored hysteresis serves both the maximum and the target temperature.
  p->tmaxHysterese = hmax;
  p->tsollHysterese = hmax;
}

// Nothing is left to store, because Algorithmus writes straight into the shared record.
int32_t SpeichereErgebnisse(Umgebung*, const BlockKontext*, void*, void*) { return 0; }

void Algorithmus(Umgebung* env, const Parameter& p, SolarSpeicher* rec, int i) {
  // 1. Every sensor of the store against the fault, safety and maximum checks.
  int16_t t[4] = {};
  uint8_t status[4] = {};
  for (int j = 0; j < 4; ++j) {
    // The masks outlive the pass because the hysteresis needs its earlier state. Bits of a sensor
    // that is no longer bound must therefore be cleared here, or they would go on marking the
    // store.
    if (p.sensorFunktion[j] == 0) {
      Setze(rec->sensorFehlerMaske[i], j, false);
      Setze(rec->sicherheitMaske[i], j, false);
      Setze(rec->sicherheitFeinMaske[i], j, false);
      Setze(rec->tmaxMaske[i], j, false);
      continue;
    }
    t[j] = Lese(env, p.sensorFunktion[j], &status[j]);
    Setze(rec->sensorFehlerMaske[i], j, Bit(p.fehlerPruefung, j) && status[j] != GUELTIG);
    if (Bit(p.sicherheitPruefung, j)) {
      Ueber(rec->sicherheitMaske[i], j, t[j], p.sicherheit, p.sicherheitHysterese);
      // Same limit as the line above but a hysteresis of 0.5 K instead of 5.0 K; KlassenEnde
      // builds gesperrtFein from this mask.
      Ueber(rec->sicherheitFeinMaske[i], j, t[j], p.sicherheit, p.sicherheitFeinHysterese);
    } else {
      Setze(rec->sicherheitMaske[i], j, false);
      Setze(rec->sicherheitFeinMaske[i], j, false);
    }
    if (Bit(p.tmaxPruefung, j)) Ueber(rec->tmaxMaske[i], j, t[j], p.tmax, p.tmaxHysterese);
    else Setze(rec->tmaxMaske[i], j, false);
  }
  // 2. and 3. The store's summary bits.
  const int16_t t0 = t[0];
  Setze(rec->definiert, i, p.sensorFunktion[0] != 0);
  Setze(rec->nichtAktiviert, i, p.aktiviert == 0);
  Setze(rec->sensorFehler, i, rec->sensorFehlerMaske[i] != 0);
  Setze(rec->ueberSicherheit, i, rec->sicherheitMaske[i] != 0);
  Setze(rec->ueberSicherheitFein, i, rec->sicherheitFeinMaske[i] != 0);
  Setze(rec->ueberTmax, i, rec->tmaxMaske[i] != 0);
  // 4. The marks above the maximum and the target.
  Ueber(rec->ueberTmax5, i, t0, p.tmax + K(env, 50, 90), p.tmaxHysterese);
  // With a maximum of 60.0 degC the two marks lie at 65.0 and 70.0 degC. They look at the store
  // sensor alone, unlike ueberTmax, which takes in every checked sensor.
  Ueber(rec->ueberTmax10, i, t0, p.tmax + K(env, 100, 180), p.tmaxHysterese);
  Ueber(rec->tsollErreicht, i, t0, p.tsoll, p.tsollHysterese);
  // 5. and 7.
  rec->dTsoll[i] = static_cast<uint16_t>(p.dTsoll);
  rec->anstieg[i] = static_cast<uint16_t>(p.anstieg);
  rec->vorrang[i] = p.vorrang;
  rec->minDrehzahl[i] = p.minDrehzahl;
  rec->tMin[i] = p.tMin;
  rec->sensorFunktion[i] = p.sensorFunktion[0];
  // 6. Per collector: the differences against this store.
  const SolarKollektoren* kol = p.austausch != nullptr ? p.austausch->kollektoren : nullptr;
  for (int c = 0; c < 3; ++c) {
    SolarSpeicherKollektor& sk = rec->kollektor[c];
    uint8_t tcStatus = 0;
    const int16_t tc = Lese(env, kol != nullptr ? kol->sensorFunktion[c] : 0, &tcStatus);
    // A valid flow sensor replaces the collector and a valid return sensor the store, each on its
    // own. Only differenzVorlaufEin uses this pair.
    const int32_t warm = status[2] == GUELTIG ? t[2] : tc;
    const int32_t kalt = status[3] == GUELTIG ? t[3] : t0;
    sk.differenz[i] = static_cast<int16_t>(tc - t0);
    // With the collector at 70.0, the store at 50.0 and dTsoll at 10.0 this gives 200 - 100 = 100.
    sk.differenzMinusSoll[i] = static_cast<int16_t>(tc - t0 - p.dTsoll);
    // The previous share goes in as the starting state of the hysteresis, so it must be read
    // before the entry is overwritten.
    uint16_t vorher = static_cast<uint16_t>(sk.drehzahlAnteil[i]);
    sk.drehzahlAnteil[i] = static_cast<int16_t>(Tcc_BerechneZehntelMitHysterese(
        static_cast<int16_t>(tc - t0 - p.dTsoll), static_cast<uint16_t>(p.anstieg), &vorher));
    Hysterese(sk.differenzEin, i, tc - t0, p.dTein, p.dTaus);
    Hysterese(sk.differenzVorlaufEin, i, warm - kalt, p.dTein, p.dTaus);
    // Loading starts only on the collector-to-store difference, but ends only when the
    // flow-to-return difference is off too. If just the latter is on, the bit keeps its state.
    if (Bit(sk.differenzEin, i)) Setze(sk.ladebedingung, i, true);
    else if (!Bit(sk.differenzVorlaufEin, i)) Setze(sk.ladebedingung, i, false);
  }
}

int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Parameter p;
  Vorgaben(env, k, &p);
  Tcc_LadeParameter(env, k, &p);
  SolarSpeicher* rec = static_cast<SolarSpeicher*>(Tcc_GetInstanzDaten(env, k));
  const int i = k->instanz - 1;
  if (rec != nullptr && i >= 0 && i < 5) Algorithmus(env, p, rec, i);
  return Tcc_SpeichereErgebnisse(env, k, &p, rec);
}

void KlassenBeginn(Umgebung*, const BlockKontext*) {
  SolarSpeicher* rec = Solar_GetSpeicherRecord();
  // Stores that are not processed in this pass thus count as undefined and are blocked in
  // KlassenEnde. The hysteresis masks are left alone on purpose of their state.
  rec->definiert = 0;
  for (uint16_t& f : rec->sensorFunktion) f = 0;
}

}  // namespace

void Solar_SortiereSpeicher(Umgebung* env, SolarSpeicher* rec) {
  int16_t t[5] = {};
  bool gueltig[5] = {};
  for (int i = 0; i < 5; ++i) {
    uint8_t status = 0;
    t[i] = Lese(env, rec->sensorFunktion[i], &status);
    gueltig[i] = status == GUELTIG;
  }
  // Insertion by rank: valid readings first, hotter first; a store moves only
  // past one strictly lower in rank, so equals keep their store order.
  uint8_t ordnung[5] = {1, 2, 3, 4, 5};
  // The comparison must stay strict, and two invalid readings rank equal. With stores 1 and 4 at
  // 50.0, store 3 at 60.0 and stores 2 and 5 invalid, the order is 3, 1, 4, 2, 5.
  auto hoeher = [&](uint8_t x, uint8_t y) {
    if (gueltig[x - 1] != gueltig[y - 1]) return gueltig[x - 1];
    return gueltig[x - 1] && t[x - 1] > t[y - 1];
  };
  for (int i = 1; i < 5; ++i) {
    const uint8_t s = ordnung[i];
    int j = i;
    for (; j > 0 && hoeher(s, ordnung[j - 1]); --j) ordnung[j] = ordnung[j - 1];
    ordnung[j] = s;
  }
  std::memcpy(rec->reihenfolge, ordnung, sizeof ordnung);
}

namespace {

void* KlassenEnde(Umgebung* env, const BlockKontext*) {
  SolarSpeicher* rec = Solar_GetSpeicherRecord();
  const uint8_t definiert = rec->definiert & 0x1F;
  // Stores 1 and 2 defined and store 2 switched off give 0x1C | 0x02 = 0x1E, so only store 1 is
  // free. The mask removes the high bits that the complement sets.
  uint8_t gesperrt = static_cast<uint8_t>((rec->sensorFehler | ~definiert | rec->nichtAktiviert) & 0x1F);
  uint8_t fein = gesperrt;
  // One defined store above the safety limit blocks all defined stores, so 0x1E becomes 0x1F.
  // Masking with definiert ignores old bits of stores that are gone.
  if ((rec->ueberSicherheit & definiert) != 0) gesperrt |= definiert;
  if ((rec->ueberSicherheitFein & definiert) != 0) fein |= definiert;
  rec->gesperrt = gesperrt;
  rec->gesperrtKopie = gesperrt;
  rec->gesperrtFein = fein;
  Solar_SortiereSpeicher(env, rec);
  return rec;
}

uint32_t Signatur() { return SOLAR_SIGNATUR_SPEICHER; }
int8_t Prioritaet() { return -29; }

}  // namespace

const BlockKlassenBeschreibung Solar_Speicher_Klasse = {Signatur, Prioritaet, nullptr, Verarbeite, KlassenBeginn,
                                                        KlassenEnde};
// Grundeinstellung fills two slots and can be run repeatedly, since it only assigns fixed values.
const BlockKlassenBenutzerFunktionen Solar_Speicher_Benutzer = {
    ErzeugenErlaubt, Grundeinstellung, Grundeinstellung, Aktualisieren, InstanzDaten, LadeParameter,
    SpeichereErgebnisse};
