/*
 * Decides in each cycle whether a circulation pump runs and asks its actuator function for 100 or
 * 0. The variant names the conditions, which must all hold together: heat wanted by the
 * hysteresis, week timer on, demand machine in its run phase. Aktualisiere binds the sensor or
 * switch and keeps the week timer; Lade reduces them to one input function and a timer status.
 * Hysteresis and demand phase live in the instance data from cycle to cycle.
 */
#include "heizung/Heizung_WfZirkulation.h"

#include "heizung/Heizung_WfTyp.h"
#include "regelung/Wsu.h"

using namespace HeizungWfTyp;

// A combined variant passes two of these three tests, none is both thermal and by demand, and an
// unknown number fails all three.
bool Zirkulation_IstThermisch(uint8_t v) { return v == ZIRKULATION_THERMISCH || v == ZIRKULATION_THERMISCH_TIMER; }
bool Zirkulation_IstAnforderung(uint8_t v) {
  return v == ZIRKULATION_ANFORDERUNG || v == ZIRKULATION_ANFORDERUNG_TIMER;
}
bool Zirkulation_IstTimer(uint8_t v) {
  return v == ZIRKULATION_TIMER || v == ZIRKULATION_THERMISCH_TIMER || v == ZIRKULATION_ANFORDERUNG_TIMER;
}

void Zirkulation_RahmenVorgaben(const Umgebung* env, ZirkulationRahmen* r) {
  *r = ZirkulationRahmen{};
  r->aktiviert = 1;
  r->wsuStatus = SCHALT_STATUS_DEAKTIVIERT;
  // The on threshold lies below the off threshold, 40.0 and 45.0 degrees Celsius, because the pump
  // is wanted when the water is cool. The cycle time dt is set in this function alone; Lade does
  // not touch it.
  r->tEin = Wert(env, 400, 1040);
  r->tAus = Wert(env, 450, 1140);
  r->laufzeit = 180;
  r->pause = 30 * 60;
  r->dt = env->zykluszeit;
}

namespace {

// Run time after a press, then the pause, in which a press does nothing; a
// delay first when one is set, which the switch must outlast.
void Anforderung(const ZirkulationRahmen* r, ZirkulationDaten* d, bool aktiv) {
  // The switch counts by its level, not its edge: one still held when the pause ends starts a new
  // run in the next cycle. Run and pause do not look at it, so letting go does not shorten a run.
  switch (d->phase) {
    case ZIRKULATION_RUHE:
      if (!aktiv) return;
      d->phase = r->verzoegerung > 0 ? ZIRKULATION_VERZOEGERUNG : ZIRKULATION_LAUF;
      d->timer = 0;
      return;
    case ZIRKULATION_LAUF:
      Zaehle(&d->timer, r->dt);
      if (d->timer < r->laufzeit) return;
      d->phase = ZIRKULATION_PAUSE;
      d->timer = 0;
      return;
    case ZIRKULATION_PAUSE:
      Zaehle(&d->timer, r->dt);
      if (d->timer < r->pause) return;
      d->phase = ZIRKULATION_RUHE;
      d->timer = 0;
      return;
    case ZIRKULATION_VERZOEGERUNG:
      Zaehle(&d->timer, r->dt);
      // Letting go in the very cycle in which the delay ends still leads back to rest, not to a
      // run.
      if (aktiv && d->timer < r->verzoegerung) return;
      d->phase = aktiv ? ZIRKULATION_LAUF : ZIRKULATION_RUHE;
      d->timer = 0;
      return;
    default:
      d->phase = ZIRKULATION_RUHE;
      d->timer = 0;
      return;
  }
}

}  // namespace

void Zirkulation_Algorithmus(Umgebung* env, ZirkulationRahmen* r, ZirkulationDaten* d) {
  bool pumpe = false;
  if (r->aktiviert == 0) {
    d->phase = ZIRKULATION_RUHE;
    d->timer = 0;
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    const bool thermisch = Zirkulation_IstThermisch(r->variante);
    const bool anforderung = Zirkulation_IstAnforderung(r->variante);
    const bool timer = Zirkulation_IstTimer(r->variante);
    bool gueltig = false;
    const int32_t v = Lese(env, r->eingang, &gueltig);
    // An invalid reading leaves the hysteresis as it was; the error further down stops the pump.
    if (gueltig) Hysterese(&d->waerme, v, r->tEin, r->tAus);
    // Losing the switch reading also drops a pause in progress, so a press counts at once when the
    // reading is back.
    if (anforderung && gueltig) {
      Anforderung(r, d, v != 0);
    } else {
      d->phase = ZIRKULATION_RUHE;
      d->timer = 0;
    }
    // A variant this controller does not know keeps the pump off.
    pumpe = thermisch || anforderung || timer;
    if (thermisch && d->waerme == 0) pumpe = false;
    // Clearing the heat state makes the hysteresis start from off when the timer comes on: at 42.0
    // degrees, between 40.0 and 45.0, the pump then waits until the water has cooled to 40.0. A
    // demand run is only masked here; its time goes on counting.
    if (timer && r->wsuStatus != SCHALT_STATUS_EIN) {
      pumpe = false;
      d->waerme = 0;
    }
    if (anforderung && d->phase != ZIRKULATION_LAUF) pumpe = false;
    // The plain timer variant has input function 0, which Lese reports as not valid, so it must
    // not count as an error.
    const bool fehler = (thermisch || anforderung) && !gueltig;
    if (fehler) pumpe = false;
    if (fehler)
      r->status = TCC_STATUS_KEIN_WERT;
    else
      r->status = pumpe ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_AUS;
  }
  r->phase = d->phase;
  r->timer = d->timer;
  Fordere(env, r->pumpe, pumpe ? 100 : 0);
}

namespace {

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Heizung_InitWfSlot(env, k);
  if (p == nullptr) return;
  Heizung_WfRelaisFunktion(env, k, &p->Relais1_Funktion, &p->Relais1_Nr, HEIZUNG_WF_ID_ZIRKULATION_PUMPE, true);
  // Only a number from 1 up is stored as a week timer; otherwise SchaltuhrNr stays as the slot's
  // initialisation left it.
  const int32_t uhr = Wsu_Allocate(0);
  if (uhr >= 1) HeizungBaustein::SetzeByte(&p->SchaltuhrNr, uhr);
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  const auto variante = static_cast<uint8_t>(p->Zirkulation_Variante);
  live->Sensor1_Funktion =
      Temperatur(env, Zirkulation_IstThermisch(variante), &p->Sensor1_Nr, HEIZUNG_WF_EINGANG_ZIRKULATION, k);
  live->SensorSchalter1_Funktion =
      Schalter(env, Zirkulation_IstAnforderung(variante), &p->SensorSchalter1_Nr, HEIZUNG_WF_EINGANG_ZIRKULATION, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
  if (p->SchaltuhrNr != 0) Wsu_Keep(env, reinterpret_cast<uint8_t*>(&p->SchaltuhrNr), p->SchaltuhrNr);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<ZirkulationRahmen*>(rahmen);
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  r->variante = static_cast<uint8_t>(p->Zirkulation_Variante);
  r->wsuStatus = Wsu_GetStatus(env, Zirkulation_IstTimer(r->variante) ? 1 : 0, p->SchaltuhrNr);
  if (!aktiv)
    live->Status_Anzeige = HEIZUNG_WF_GRUND_DEAKTIVIERT;
  else
    live->Status_Anzeige = r->wsuStatus == SCHALT_STATUS_AUS ? HEIZUNG_WF_GRUND_TIMER : HEIZUNG_WF_GRUND_KEINER;
  if (Zirkulation_IstThermisch(r->variante))
    r->eingang = live->Sensor1_Funktion;
  else if (Zirkulation_IstAnforderung(r->variante))
    r->eingang = live->SensorSchalter1_Funktion;
  r->pumpe = static_cast<uint16_t>(p->Relais1_Funktion);
  r->tEin = Wert(env, p->Zirkulation_TEin_C, p->Zirkulation_TEin_F);
  r->tAus = Wert(env, p->Zirkulation_TAus_C, p->Zirkulation_TAus_F);
  r->laufzeit = static_cast<uint16_t>(p->Zirkulation_dtLaufzeit);
  // Minutes, taken as unsigned: 30 gives 1800 seconds, and the largest, 255, gives 15300, which
  // fits 16 bits. Run time and delay are stored in seconds already.
  r->pause = static_cast<uint16_t>(static_cast<uint8_t>(p->Zirkulation_dtPausenzeit) * 60);
  r->verzoegerung = static_cast<uint8_t>(p->Zirkulation_dtVerzoegerung);
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const ZirkulationRahmen*>(rahmen);
  HeizungWfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Cleared first, so that rest and delay show no phase and no old remaining time. In a run of 180
  // seconds with 50 counted, 130 is shown.
  live->Status_Phase = 0;
  live->Status_PhaseTimer = 0;
  if (r->phase == ZIRKULATION_LAUF) {
    live->Status_Phase = 18;
    live->Status_PhaseTimer = static_cast<uint16_t>(r->laufzeit > r->timer ? r->laufzeit - r->timer : 0);
  } else if (r->phase == ZIRKULATION_PAUSE) {
    live->Status_Phase = 19;
    live->Status_PhaseTimer = static_cast<uint16_t>(r->pause > r->timer ? r->pause - r->timer : 0);
  }
  return 0;
}

constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, nullptr, nullptr,
    Verarbeite<ZirkulationRahmen, ZirkulationDaten, Zirkulation_RahmenVorgaben, Zirkulation_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {Heizung_WfErzeugenErlaubt, Erzeugt,  Heizung_OnWfDeleted,
                                                        Aktualisiere,              Heizung_GetWfInstanzDaten,
                                                        Lade,                      Speichere};

}  // namespace

const HeizungWfKlasse Heizung_ZirkulationKlasse = {&kBeschreibung, &kFunktionen};
