// Solar optional function external heat exchanger (one instance per store,
// up to five): loads stores through an exchanger between the collector loop
// (primary side) and the store (secondary side). Per store it decides whether
// the primary side is warm enough, protects the exchanger and the store
// against frost, can hold a secondary target temperature by speed steps, and
// publishes the stores for which loading through the exchanger is blocked.
// The loading release, the loading control and the output stage read the
// shared record.
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tvm_Fatal.h"
#include "TccNumerik.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/Solar_Layout.h"
#include "solar/Solar_WfBaustein.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;
using namespace solarwf;

constexpr uint8_t AKTOR_PRIMAER = 11;    // the exchanger's pump on the primary side
constexpr uint8_t AKTOR_SEKUNDAER = 12;  // the exchanger's pump on the secondary side
constexpr uint8_t EINGANG_PRIMAER = 9;
constexpr uint8_t EINGANG_SEKUNDAER = 10;
constexpr uint8_t ANZEIGE_FROST = 15;

struct Rahmen {
  SolarAustausch* austausch;
  uint16_t primaer;    // input functions
  uint16_t sekundaer;
  uint16_t aktorFunktion;
  uint8_t speicherMaske;
  uint8_t zielOption;
  int16_t ziel;
  int16_t anstieg;
  uint32_t mindestlaufzeit;  // s
  int16_t dTein;
  int16_t dTaus;
  uint8_t minDrehzahl;
  uint16_t nachlauf;  // s
  int16_t tFrost;
  int16_t frostHysterese;
  uint8_t speicherFrostOption;
  int16_t tSpeicherFrost;
  int16_t dTSpeicherFrost;
  uint8_t notabschaltung;  // a collector has its emergency shut-off
  int16_t tNot;            // the lowest of their emergency temperatures
  int16_t notHysterese;
  // Results of the pass.
  uint8_t status;
  uint8_t primaerFrost;
  int16_t dTZiel;
};

void Vorgaben(const Umgebung* env, Rahmen* r) {
  *r = Rahmen{};
  r->ziel = K(env, 600, 1400);
  r->anstieg = K(env, 50, 100);
  r->mindestlaufzeit = 120;
  r->dTein = K(env, 100, 200);
  r->dTaus = K(env, 50, 100);
  r->nachlauf = 120;
  r->tFrost = K(env, 50, 420);
  r->frostHysterese = K(env, 20, 36);
  r->speicherFrostOption = 1;
  r->tSpeicherFrost = K(env, 100, 500);
  r->dTSpeicherFrost = K(env, 20, 40);
  r->notHysterese = K(env, 100, 180);
}

Solar_WfExtWTTeilA* Einstellung(const BlockKontext* k) { return Solar_WfExtWT_TeilA(Solar_GetWfExtWT(k->instanz)); }
Solar_WfExtWTTeilRam* EinstellungLive(const BlockKontext* k) {
  return Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(k->instanz));
}

// The exchanger's pump by the layout's pump arrangement: with store pumps the
// exchanger brings its primary pump, with collector or primary pumps its
// secondary one.
uint8_t AktorId(const Umgebung* env) {
  switch (env->anwendungsBytes[SOLAR_UB_ANORDNUNG]) {
    case SOLAR_ANORDNUNG_KOLLEKTORPUMPEN:
    case SOLAR_ANORDNUNG_PRIMAERPUMPE:
      return AKTOR_SEKUNDAER;
    case SOLAR_ANORDNUNG_SPEICHERPUMPEN:
      return AKTOR_PRIMAER;
    default:
      Tvm_FatalError(__FILE__, __LINE__, "ExtWT: pump arrangement %d", env->anwendungsBytes[SOLAR_UB_ANORDNUNG]);
  }
}

bool HatAnordnung(const Umgebung* env) {
  const uint8_t a = env->anwendungsBytes[SOLAR_UB_ANORDNUNG];
  return a == SOLAR_ANORDNUNG_KOLLEKTORPUMPEN || a == SOLAR_ANORDNUNG_PRIMAERPUMPE || a == SOLAR_ANORDNUNG_SPEICHERPUMPEN;
}

uint8_t ErzeugenErlaubt(Umgebung* env, const BlockKontext* k) {
  return HatAnordnung(env) ? Solar_WfErzeugenErlaubt(env, k) : 0;
}

// Instance k's settings back to the defaults, its part of the record cleared.
void Ruecksetzen(const BlockKontext* k) {
  Solar_WfExtWTTeilA* e = Einstellung(k);
  Solar_WfExtWTTeilRam* live = EinstellungLive(k);
  if (e != nullptr) Persistents_ResetRange(e, sizeof(Solar_WfExtWTTeilA), 0);
  if (live != nullptr) *live = Solar_WfExtWTTeilRam{};
  if (k->instanz >= 1 && k->instanz <= 5) {
    SolarExtWtDaten* d = Solar_GetExtWtRecord();
    d->speicherMaske[k->instanz - 1] = 0;
    d->relaisFunktion[k->instanz - 1] = 0;
    d->aktorFunktion[k->instanz - 1] = 0;
    d->aktorFunktionSekundaer[k->instanz - 1] = 0;
  }
}

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  const uint8_t* belegt = Solar_WfBelegt(env, SOLAR_WF_EXTWT);
  const uint8_t genommen = belegt != nullptr ? *belegt : 0;
  Solar_InitNeueWf(env, k);
  Ruecksetzen(k);
  Solar_WfExtWTTeilA* e = Einstellung(k);
  if (e == nullptr) return;
  const uint16_t f = Aktor_MakeFunktion(env, AktorId(env), k->instanz);
  e->Relais1_Funktion = static_cast<int16_t>(f);
  e->Relais1_Nr = static_cast<int8_t>(Aktor_AssignFreeRelais(env, f, 0, 3));
  const uint8_t frei = static_cast<uint8_t>(Alle(env->anwendungsBytes[SOLAR_UB_SPEICHER]) & ~genommen);
  if (frei != 0) e->SpeicherMaske = static_cast<int8_t>(frei);
  Persistents_NotifyChanged(e, sizeof(Solar_WfExtWTTeilA), 0);
}

void Geloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  Ruecksetzen(k);
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Solar_WfExtWTTeilA* e = Einstellung(k);
  Solar_WfExtWTTeilRam* live = EinstellungLive(k);
  Solar_WfTeilA* p = Parameter(k);
  if (e == nullptr || live == nullptr || p == nullptr) return;
  live->Sensor1_Funktion = Sensor_BindTemperaturEingang(env, 1, reinterpret_cast<uint8_t*>(&e->Sensor1_Nr),
                                                        EINGANG_PRIMAER, k->benutzerNr);
  const bool ziel = (e->Optionen & Solar_WfExtWT_OZieltemperatur_Bit) != 0;
  live->Sensor2_Funktion = Sensor_BindTemperaturEingang(env, ziel ? 1 : 0, reinterpret_cast<uint8_t*>(&e->Sensor2_Nr),
                                                        EINGANG_SEKUNDAER, k->benutzerNr);
  p->Sensor1_Nr = e->Sensor1_Nr;
  p->Sensor2_Nr = e->Sensor2_Nr;
  Halte(env, true, &e->Relais1_Nr, e->Relais1_Funktion);
  p->Relais1_Nr = e->Relais1_Nr;
  p->Relais1_Funktion = e->Relais1_Funktion;
  uint8_t* belegt = Solar_WfBelegt(env, SOLAR_WF_EXTWT);
  if (belegt != nullptr) *belegt = static_cast<uint8_t>(*belegt | (e->SpeicherMaske & 0x1F));
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  Rahmen* r = static_cast<Rahmen*>(rahmen);
  r->austausch = Solar_GetWfAustausch(env);
  Solar_WfExtWTTeilA* e = Einstellung(k);
  Solar_WfExtWTTeilRam* live = EinstellungLive(k);
  if (e == nullptr || live == nullptr) return;
  const bool f = Fahrenheit(env);
  r->primaer = live->Sensor1_Funktion;
  r->sekundaer = live->Sensor2_Funktion;
  r->aktorFunktion = static_cast<uint16_t>(e->Relais1_Funktion);
  r->speicherMaske = static_cast<uint8_t>(e->SpeicherMaske & 0x1F);
  r->zielOption = (e->Optionen & Solar_WfExtWT_OZieltemperatur_Bit) != 0 ? 1 : 0;
  r->ziel = f ? e->ZieltemperaturSekundaer_F : e->ZieltemperaturSekundaer_C;
  r->anstieg = f ? e->dTAnstieg_R : e->dTAnstieg_K;
  r->mindestlaufzeit = static_cast<uint32_t>(static_cast<uint8_t>(e->Mindestlaufzeit)) * 60u;
  r->dTein = f ? e->dTein_R : static_cast<int16_t>(e->dTein_K);
  r->dTaus = f ? e->dTaus_R : static_cast<int16_t>(e->dTaus_K);
  r->minDrehzahl = static_cast<uint8_t>(Aktor_GetMinDrehzahl(e->Relais1_Nr));
  r->nachlauf = static_cast<uint16_t>(static_cast<uint8_t>(e->Nachlaufzeit) * 60u);
  r->tFrost = f ? e->TFrost_F : static_cast<int16_t>(e->TFrost_C);
  r->speicherFrostOption = (e->Optionen & Solar_WfExtWT_OSpeicherFrost_Bit) != 0 ? 1 : 0;
  r->tSpeicherFrost = f ? e->TSpeicherFrost_F : e->TSpeicherFrost_C;
  r->dTSpeicherFrost = f ? e->dTSpeicherFrost_R : e->dTSpeicherFrost_K;
  r->notabschaltung = 0;
  for (int c = 1; c <= 3; ++c) {
    const Solar_KolTeilA* kol = Solar_Kol_TeilA(Solar_GetKollektor(c));
    if (kol == nullptr || (kol->Optionen & Solar_Kol_Onot_Bit) == 0) continue;
    const int16_t tNot = f ? kol->Tnot_F : kol->Tnot_C;
    if (r->notabschaltung == 0 || tNot < r->tNot) r->tNot = tNot;
    r->notabschaltung = 1;
  }
}

// Step 3: the secondary speed of store s by the quotient of the secondary
// reading's distance from the target and the rise setting.
void Sekundaerdrehzahl(Umgebung* env, const Rahmen* r, SolarExtWtDaten* d, int s, bool ueberWt, bool gueltig,
                       int16_t ts) {
  if (!ueberWt) {
    d->drehzahl[s] = 0;
  } else if (!gueltig) {
    d->drehzahl[s] = 0;
    d->letzterQuotient[s] = 0;
    d->laufTimer[s] = 0;
  } else {
    // A rise of 0 (written past the limits) counts as the smallest step.
    const int32_t anstieg = r->anstieg >= 1 ? r->anstieg : 1;
    const int32_t differenz = ts - r->ziel;
    int32_t q = differenz / anstieg;
    if (differenz < 0) q -= 1;
    int32_t v = d->drehzahl[s];
    const int32_t letzter = d->letzterQuotient[s];
    if (q >= 1) {
      if (q > letzter) {
        v += q - (letzter > 0 ? letzter : 0);
        d->letzterQuotient[s] = static_cast<int16_t>(q);
        d->laufTimer[s] = 0;
      } else if (d->laufTimer[s] >= r->mindestlaufzeit) {
        v += 1;
        d->laufTimer[s] = 0;
      }
    } else if (q < 0) {
      if (q < letzter) {
        v += q - (letzter < 0 ? letzter : 0);
        d->letzterQuotient[s] = static_cast<int16_t>(q);
        d->laufTimer[s] = 0;
      } else if (d->laufTimer[s] >= r->mindestlaufzeit) {
        v -= 1;
        d->laufTimer[s] = 0;
      }
    } else {
      d->letzterQuotient[s] = 0;
    }
    d->drehzahl[s] = static_cast<uint8_t>(v < 0 ? 0 : v > 100 ? 100 : v);
  }
  if (ueberWt) Zaehle(d->laufTimer[s], env->zykluszeit);
}

void Algorithmus(Umgebung* env, const BlockKontext* k, Rahmen* r, SolarExtWtDaten* d) {
  if (k->instanz < 1 || k->instanz > 5) return;
  const int i = k->instanz - 1;
  const SolarAustausch* x = r->austausch;
  const SolarSpeicher* sp = x != nullptr ? x->speicher : nullptr;
  const SolarLadesteuerung* ls = x != nullptr ? x->ladesteuerung : nullptr;
  const uint8_t id = Tcc_GetIdByAktorFunktion(r->aktorFunktion);
  d->speicherMaske[i] = r->speicherMaske;
  d->relaisFunktion[i] = 0;
  d->aktorFunktion[i] = id == AKTOR_PRIMAER ? r->aktorFunktion : 0;
  d->aktorFunktionSekundaer[i] = id == AKTOR_SEKUNDAER ? r->aktorFunktion : 0;
  d->vorhanden = static_cast<uint8_t>(d->vorhanden | r->speicherMaske);

  uint8_t status = 0;
  const int16_t tp = Lese(env, r->primaer, &status);
  const bool primaerGueltig = status == GUELTIG;
  const int16_t ts = Lese(env, r->sekundaer, &status);
  const bool sekundaerGueltig = status == GUELTIG;
  const uint8_t geladen = ls != nullptr ? ls->summe[SOLAR_LS_L4] : 0;
  r->status = 7;
  r->primaerFrost = 0;
  for (int s = 0; s < 5; ++s) {
    if (!Bit(r->speicherMaske, s)) continue;
    const int16_t tsp = sp != nullptr ? Lese(env, sp->sensorFunktion[s], &status) : 0;
    const bool speicherGueltig = sp != nullptr && status == GUELTIG;
    // 1. Masks, invalid flags and whether the primary side is warm enough.
    Setze(d->sensorUngueltig, s, !speicherGueltig);
    Setze(d->zielOption, s, r->zielOption != 0);
    Setze(d->sekundaerUngueltig, s, !sekundaerGueltig);
    if (primaerGueltig && speicherGueltig) Hysterese(d->primaerWarm, s, tp - tsp, r->dTein, r->dTaus);
    else Setze(d->primaerWarm, s, false);
    // 2. Frost of the primary side and of the store, and the primary side
    // above the collectors' emergency temperature.
    if (primaerGueltig) Hysterese(d->primaerFrost, s, tp - r->tFrost, 0, r->frostHysterese);
    else Setze(d->primaerFrost, s, false);
    if (r->speicherFrostOption != 0 && Bit(d->primaerFrost, s) && speicherGueltig)
      Hysterese(d->speicherFrost, s, tsp - r->tSpeicherFrost, 0, r->dTSpeicherFrost);
    else if (!Bit(d->primaerFrost, s) || r->speicherFrostOption == 0)
      Setze(d->speicherFrost, s, false);
    if (r->notabschaltung != 0 && primaerGueltig) Hysterese(d->primaerUeberTnot, s, tp - r->tNot, 0, -r->notHysterese);
    else if (r->notabschaltung == 0) Setze(d->primaerUeberTnot, s, false);
    // The primary side's speed share by the store's difference and step.
    uint16_t vorher = d->primaerDrehzahlStufe[s];
    int32_t stufe = 0;
    if (primaerGueltig && speicherGueltig && sp != nullptr)
      stufe = static_cast<int16_t>(Tcc_BerechneZehntelMitHysterese(static_cast<int16_t>(tp - tsp - sp->dTsoll[s]),
                                                                    sp->anstieg[s], &vorher));
    d->primaerDrehzahlStufe[s] = static_cast<uint8_t>(stufe < 0 ? 0 : stufe > 100 ? 100 : stufe);
    // 3. The secondary speed.
    Sekundaerdrehzahl(env, r, d, s, Bit(geladen, s), sekundaerGueltig, ts);
    d->primaerStufe[s] = static_cast<uint8_t>((d->drehzahl[s] + 1) / 2);
    d->sekundaerStufe[s] = static_cast<uint8_t>(d->drehzahl[s] / 2);
    d->nachlauf[s] = r->nachlauf;
    d->minDrehzahl[s] = r->minDrehzahl;
    // 4. Status.
    if (!speicherGueltig || (!sekundaerGueltig && r->zielOption != 0)) r->status = 8;
    if (Bit(d->primaerFrost, s)) r->primaerFrost = 1;
    if (r->zielOption != 0) r->dTZiel = sekundaerGueltig ? static_cast<int16_t>(ts - r->ziel) : 0;
  }
  // The stores loading through an exchanger is blocked for.
  d->gesperrt = static_cast<uint8_t>((d->speicherFrost | ~d->vorhanden | d->sensorUngueltig | d->primaerUeberTnot |
                                      (d->sekundaerUngueltig & d->zielOption)) &
                                     0x1F);
  if (r->status == 7) r->status = (geladen & r->speicherMaske) != 0 ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

int32_t Speichere(Umgebung* env, const BlockKontext* k, void* rahmen, void*) {
  const Rahmen* r = static_cast<const Rahmen*>(rahmen);
  Solar_WfTeilRam* live = Live(k);
  Solar_WfExtWTTeilRam* e = EinstellungLive(k);
  if (live != nullptr) {
    live->Status = static_cast<int8_t>(r->status);
    live->Status_Anzeige = static_cast<int8_t>(r->primaerFrost != 0 ? ANZEIGE_FROST : 0);
  }
  if (e != nullptr) {
    e->Status_Anzeige = static_cast<int8_t>(r->primaerFrost != 0 ? ANZEIGE_FROST : 0);
    // The difference in both units: the stored one as computed, the other converted.
    const int16_t dT = r->zielOption != 0 ? r->dTZiel : 0;
    if (Fahrenheit(env)) {
      e->Status_dTZiel_R = dT;
      e->Status_dTZiel_K = static_cast<int16_t>(dT * 5 / 9);
    } else {
      e->Status_dTZiel_K = dT;
      e->Status_dTZiel_R = static_cast<int16_t>(dT * 9 / 5);
    }
  }
  return 0;
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return Solar_GetExtWtRecord(); }

// Before the instances run: the stores with an exchanger and the instances'
// masks start empty and are filled again in the same pass.
void KlassenBeginn(Umgebung*, const BlockKontext*) {
  SolarExtWtDaten* d = Solar_GetExtWtRecord();
  d->vorhanden = 0;
  for (uint8_t& m : d->speicherMaske) m = 0;
  d->gesperrt = 0x1F;
}

uint32_t Signatur() { return 0xA63F3B8Eu; }
int8_t Prioritaet() { return -26; }

}  // namespace

const BlockKlassenBeschreibung Solar_WfExtWT_Klasse = {
    Signatur, Prioritaet, nullptr, Verarbeite<Rahmen, SolarExtWtDaten, Vorgaben, Algorithmus>, KlassenBeginn, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfExtWT_Benutzer = {ErzeugenErlaubt, Erzeugt, Geloescht, Aktualisiere,
                                                               InstanzDaten,    Lade,    Speichere};
