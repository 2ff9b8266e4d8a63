/*
 * Holds one temperature at a target by pulsing a mixer: too warm closes it, too cold opens it, and
 * a larger error shortens the pause. Aktualisiere ties the sensor and the two relays to their
 * functions, Lade fills the frame, Mischer_Algorithmus decides and writes the outputs, and
 * Speichere returns status and direction. The one state kept between runs is the hysteresis flag
 * in MischerDaten.
 */
#include "heizung/Anlage_Mischer.h"

#include "heizung/Anlage_WfTyp.h"

// Stops the build if the state outgrows the space set by ANLAGE_WF_DATEN.
static_assert(sizeof(MischerDaten) <= ANLAGE_WF_DATEN);

using namespace AnlageWfTyp;

void Mischer_RahmenVorgaben(const Umgebung* env, MischerRahmen* r) {
  *r = MischerRahmen{};
  r->aktiviert = 1;
  r->ziel = Wert(env, 600, 1400);
  // Lade does not replace the dead band of 1.0 K or the hysteresis of 0.5 K, so these values are
  // the ones to change here.
  r->totband = Wert(env, 10, 18);
  r->hysterese = Wert(env, 5, 9);
  r->pulsLaenge = 4;
  r->reserviert = 240;
}

void Mischer_Algorithmus(Umgebung* env, MischerRahmen* r, MischerDaten* d) {
  int16_t auf = 0;
  int16_t zu = 0;
  int16_t pause = 0;
  if (!r->aktiviert) {
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    bool gueltig = false;
    const int32_t t = Lese(env, r->eingang, &gueltig);
    const int32_t e = t - r->ziel;
    const int32_t a = e < 0 ? -e : e;
    // Pulsing starts once the error reaches 1.0 K and ends when it has shrunk to 0.5 K, which
    // keeps the mixer from hunting around the target.
    Hysterese(&d->aktiv, a - r->totband, 0, -r->hysterese);
    if (!gueltig) {
      r->status = 8;
    } else if (d->aktiv && a > 0) {
      // An error of 1.0 K gives 600 / 10 = 60, 4.0 K gives 15, and anything from 60.0 K up ends at
      // 1. The check for a above 0 rules out a division by zero.
      pause = static_cast<int16_t>(Begrenze(600 / a, 1, 60));
      if (e >= 1)
        zu = r->pulsLaenge;
      else if (e < 0)
        auf = r->pulsLaenge;
      r->status = HeizungBaustein::STATUS_EIN;
    } else {
      r->status = HeizungBaustein::STATUS_AUS;
    }
  }
  // Written on every path, so an invalid sensor or a deactivated unit sends zero pulses to both
  // directions.
  r->relaisStatusAuf = Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, r->relaisAuf, 100, auf, 0, pause);
  r->relaisStatusZu = Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, r->relaisZu, 100, zu, 0, pause);
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->aktorAuf, 1, TCC_STANDARD_PRIORITAET, 100, auf, pause);
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->aktorZu, 1, TCC_STANDARD_PRIORITAET, 100, zu, pause);
  r->richtung = auf != 0 ? 1 : (zu != 0 ? 2 : 0);
}

namespace {

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, 18, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  Halte(env, true, &p->Relais2_Nr, p->Relais2_Funktion);
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<MischerRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->eingang = static_cast<uint16_t>(live->Sensor1_Funktion);
  // Relay 2 opens and relay 1 closes; swapping them would drive the temperature away from the
  // target.
  r->aktorAuf = static_cast<uint16_t>(p->Relais2_Funktion);
  r->aktorZu = static_cast<uint16_t>(p->Relais1_Funktion);
  r->ziel = Wert(env, p->Mischer_TZiel_C, p->Mischer_TZiel_F);
  r->pulsLaenge = static_cast<uint8_t>(p->Mischer_dtIntervall);
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  // The display status tells only whether the unit is activated; the result of the control run
  // goes to Status in Speichere.
  live->Status_Anzeige = aktiv ? 0 : HeizungBaustein::STATUS_DEAKTIVIERT;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const MischerRahmen*>(rahmen);
  Anlage_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Mischer_Status_Richtung = static_cast<int8_t>(r->richtung);
  return 0;
}

constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, nullptr, nullptr, Verarbeite<MischerRahmen, MischerDaten, Mischer_RahmenVorgaben, Mischer_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    Anlage_WfErzeugenErlaubt, [](Umgebung* env, const BlockKontext* k) { Anlage_WfErzeugt(env, k); },
    Anlage_OnWfDeleted,       Aktualisiere,
    Anlage_GetWfInstanzDaten, Lade,
    Speichere};

}  // namespace

const AnlageWfKlasse Anlage_MischerKlasse = {&kBeschreibung, &kFunktionen};
