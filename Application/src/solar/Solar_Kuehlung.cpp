// The cooling unit of the solar installation and the optional function type 8
// (Bereitschaft) that runs on it. The unit chooses, by the configured store
// priorities, stores into which an overheated collector may be circulated
// (collector cooling, variants 1 and 2) or stores that may be cooled back
// through the collector (store cooling). The holiday cooling (class 7 of
// group 1) runs the same unit with its own frame and record.
#include "Persistents_Settings.h"
#include "Values_Model.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;

// Store places 6 to 8 do not exist: they count as blocked and as full.
constexpr uint8_t kOhneSpeicher = 0xE0;

void Algorithmus(Umgebung* env, const SolarKuehlungParameter& p, SolarKuehlungDaten* d) {
  const SolarAustausch* x = p.austausch;
  const SolarKollektoren* kol = x != nullptr ? x->kollektoren : nullptr;
  const SolarSpeicher* sp = x != nullptr ? x->speicher : nullptr;
  const SolarLadefreigabe* lf = x != nullptr ? x->ladefreigabe : nullptr;

  // 1. The time window, the input reading and the source of store cooling.
  d->imFenster = p.fensterBeginn <= env->systemdatum && env->systemdatum < p.fensterEnde ? 1 : 0;
  uint8_t status = 0;
  d->eingang = Lese(env, p.eingangFunktion, &status);
  d->quelle = 0;
  if (p.speicherkuehlung != 0 && p.quelle2 != 0)
    d->quelle = p.quelle1 != 0 ? d->imFenster : static_cast<uint8_t>(d->eingang != 0 ? 1 : 0);

  // 2. Stores: enabled by a priority, above their cooling maximum.
  int16_t tSp[5] = {};
  for (int s = 0; s < 5; ++s) {
    Setze(d->freigabe, s, p.vorrang[s] != 0);
    tSp[s] = sp != nullptr ? Lese(env, sp->sensorFunktion[s], &status) : 0;
    Hysterese(d->ueberMaximum, s, tSp[s] - p.tSpMax[s], 0, -p.tSpMaxHysterese[s]);
  }

  // 3. and 4. Collectors: above TKolMax, the stores warmer than each, and the
  // three candidate masks.
  const uint8_t voll = sp != nullptr ? sp->ueberTmax : 0;
  for (int c = 0; c < 3; ++c) {
    const int16_t tKol = kol != nullptr ? Lese(env, kol->sensorFunktion[c], &status) : 0;
    Hysterese(d->kollektorenUeberTKolMax, c, tKol - p.tKolMax, 0, -p.tKolMaxHysterese);
    for (int s = 0; s < 5; ++s) Hysterese(d->waermerAls[c], s, tSp[s] - tKol, p.dTEin, p.dTAus);
    const uint8_t r = sp != nullptr ? sp->kollektor[c].ladebedingung : 0;
    const uint8_t b1 = static_cast<uint8_t>((lf != nullptr ? lf->kollektor[c].m0 : 0xFF) | kOhneSpeicher);
    const uint8_t b3 = static_cast<uint8_t>((lf != nullptr ? lf->kollektor[c].m2 : 0xFF) | kOhneSpeicher);
    // Collector cooling starts only when no store can take heat any more.
    const uint8_t m = static_cast<uint8_t>(voll | b1) == 0xFF ? static_cast<uint8_t>(voll & ~b1) : 0;
    d->kandidat1[c] = static_cast<uint8_t>(r & m);
    d->kandidat2[c] = Bit(d->kollektorenUeberTKolMax, c) ? static_cast<uint8_t>(r & m) : 0;
    d->kandidatSpeicher[c] =
        static_cast<uint8_t>(d->waermerAls[c] & (d->quelle != 0 ? d->ueberMaximum : voll) & ~b3 & 0x1F);
  }

  // 5. By ascending priority; a choice once made is kept.
  uint8_t k1 = 0, k2 = 0, k3 = 0;
  for (int c = 0; c < 3; ++c) {
    k1 |= d->kandidat1[c];
    k2 |= d->kandidat2[c];
    k3 |= d->kandidatSpeicher[c];
  }
  for (int prio = 1; prio <= 5; ++prio) {
    uint8_t stufe = 0;
    for (int s = 0; s < 5; ++s)
      if (p.vorrang[s] == prio) Setze(stufe, s, true);
    if (p.variante1 != 0 && d->gewaehlt1 == 0) d->gewaehlt1 = static_cast<uint8_t>(k1 & stufe);
    if (p.variante2 != 0 && d->gewaehlt2 == 0) d->gewaehlt2 = static_cast<uint8_t>(k2 & stufe);
    if (p.speicherkuehlung != 0 && d->gewaehltSpeicher == 0) d->gewaehltSpeicher = static_cast<uint8_t>(k3 & stufe);
  }

  // 6. The result and the collectors involved.
  d->ergebnis = static_cast<uint8_t>((d->gewaehlt1 | d->gewaehlt2 | d->gewaehltSpeicher) & d->freigabe);
  d->kollektoren = 0;
  for (int c = 0; c < 3; ++c)
    if (((d->kandidat1[c] | d->kandidat2[c] | d->kandidatSpeicher[c]) & d->ergebnis) != 0)
      Setze(d->kollektoren, c, true);
}

// ----------------------------------------------------- type 8: Bereitschaft

const Solar_Wf_BereitschaftRecord* Knoten() { return Solar_WfBereitschaft_DescriptorOf(1); }
Solar_WfBereitschaftTeilA* Einstellungen() { return Solar_WfBereitschaft_TeilA(Knoten()); }

void RuecksetzenEinstellungen() {
  if (Solar_WfBereitschaftTeilA* a = Einstellungen()) Persistents_ResetRange(a, sizeof *a, 0);
  if (Solar_WfBereitschaftTeilRam* live = Solar_WfBereitschaft_TeilRam(Knoten())) *live = Solar_WfBereitschaftTeilRam{};
}

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  RuecksetzenEinstellungen();
}

void Geloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  RuecksetzenEinstellungen();
}

void Aktualisieren(Umgebung* env, const BlockKontext*) {
  if (Solar_WfBereitschaftTeilA* a = Einstellungen())
    Regelung_BindAktiviertSchalter(env, 1, reinterpret_cast<AktiviertRecord*>(a));
}

void* Daten(Umgebung* env, const BlockKontext*) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetBereitschaftRecord() : nullptr;
}

void LadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  SolarKuehlungParameter* p = static_cast<SolarKuehlungParameter*>(frame);
  const Solar_WfBereitschaftTeilA* a = Einstellungen();
  p->austausch = Solar_GetWfAustausch(env);
  if (a == nullptr) return;
  p->aktiv = Regelung_GetAktiviertStatus(env, 1, reinterpret_cast<const AktiviertRecord*>(a)) == SCHALT_STATUS_EIN;
  p->variante1 = a->Variante == 1 ? 1 : 0;
  p->variante2 = a->Variante == 2 ? 1 : 0;
  p->speicherkuehlung = (a->Optionen & Solar_WfBereitschaft_OSpeicherkuehlung_Bit) != 0 ? 1 : 0;
  const int8_t vorrang[5] = {a->Vorrang1, a->Vorrang2, a->Vorrang3, a->Vorrang4, a->Vorrang5};
  for (int s = 0; s < 5; ++s) p->vorrang[s] = static_cast<uint8_t>(vorrang[s] < 0 ? 0 : vorrang[s]);
  const bool f = Fahrenheit(env);
  p->tKolMax = f ? a->TKolMax_F : a->TKolMax_C;
  p->tKolMaxHysterese = K(env, 50, 90);
  p->dTEin = f ? a->dTEin_R : a->dTEin_K;
  p->dTAus = f ? a->dTAus_R : a->dTAus_K;
  if (const Solar_WfTeilRam* slot = Solar_WfLive(k->objekt)) p->eingangFunktion = slot->SensorSchalter1_Funktion;
}

int32_t SpeichereErgebnisse(Umgebung*, const BlockKontext* k, void* frame, void* daten) {
  const SolarKuehlungParameter* p = static_cast<const SolarKuehlungParameter*>(frame);
  const SolarKuehlungDaten* d = static_cast<const SolarKuehlungDaten*>(daten);
  const bool gewaehlt = d != nullptr && d->ergebnis != 0;
  const int8_t status = p->aktiv == 0 ? SCHALT_STATUS_DEAKTIVIERT : gewaehlt ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
  if (Solar_WfTeilRam* slot = Solar_WfLive(k->objekt)) slot->Status = status;
  if (Solar_WfBereitschaftTeilRam* live = Solar_WfBereitschaft_TeilRam(Knoten())) {
    live->Status_Anzeige = static_cast<int8_t>(p->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
    int8_t phase = 0;
    if (p->aktiv != 0 && d != nullptr)
      phase = d->gewaehlt1 != 0 ? 22 : d->gewaehlt2 != 0 ? 23 : d->gewaehltSpeicher != 0 ? 24 : 0;
    live->Status_Phase = phase;
  }
  return 0;
}

uint32_t Signatur() { return SOLAR_SIGNATUR_KUEHLUNG; }
int8_t Prioritaet() { return -22; }

}  // namespace

int32_t Solar_Kuehlung_Verarbeite(Umgebung* env, const BlockKontext* k) {
  SolarKuehlungParameter p{};
  p.aktiv = 1;
  Tcc_LadeParameter(env, k, &p);
  SolarKuehlungDaten* d = static_cast<SolarKuehlungDaten*>(Tcc_GetInstanzDaten(env, k));
  if (d != nullptr && p.aktiv != 0) Algorithmus(env, p, d);
  return Tcc_SpeichereErgebnisse(env, k, &p, d);
}

// Every pass chooses afresh; the hysteresis flags carry over.
void Solar_Kuehlung_Ruecksetzen(Umgebung* env, const BlockKontext* k) {
  SolarKuehlungDaten* d = static_cast<SolarKuehlungDaten*>(Tcc_GetInstanzDaten(env, k));
  if (d == nullptr) return;
  d->gewaehlt1 = d->gewaehlt2 = d->gewaehltSpeicher = 0;
  d->ergebnis = 0;
  d->kollektoren = 0;
  d->freigabe = 0;
}

const BlockKlassenBeschreibung Solar_WfBereitschaft_Klasse = {
    Signatur, Prioritaet, nullptr, Solar_Kuehlung_Verarbeite, Solar_Kuehlung_Ruecksetzen, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfBereitschaft_Benutzer = {
    Solar_WfErzeugenErlaubt, Erzeugt, Geloescht, Aktualisieren, Daten, LadeParameter, SpeichereErgebnisse};
