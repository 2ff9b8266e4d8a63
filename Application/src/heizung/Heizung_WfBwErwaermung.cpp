/*
 * Heats a hot-water store with a heat request and an optional charging pump. Lade copies settings
 * and sensor functions into a frame, BwErwaermung_Algorithmus decides from the frame and the
 * instance data, and Speichere writes the results to the live record. Phase, timer, demand and
 * manual heating live in the instance data, because each run depends on the one before.
 * Aktualisiere has to resolve the sensor functions and the temperature actuator first, since Lade
 * only reads them from the live record.
 */
#include "heizung/Heizung_WfBwErwaermung.h"

#include "heizung/Anlage_Wf.h"
#include "heizung/Heizung_Relais.h"
#include "heizung/Heizung_WfTyp.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"

using namespace HeizungWfTyp;

void BwErwaermung_RahmenVorgaben(const Umgebung* env, BwErwaermungRahmen* r) {
  *r = BwErwaermungRahmen{};
  r->aktiviert = 1;
  r->wsuStatus = SCHALT_STATUS_DEAKTIVIERT;
  // Both values are tenths of a degree, the first Celsius and the second Fahrenheit: 400 is 40.0
  // °C and 1040 is 104.0 °F.
  r->tEin = Wert(env, 400, 1040);
  r->tAus = Wert(env, 450, 1140);
  r->temperatur = Anforderungstemperatur(env);
  r->nachlauf = 60;
  r->dt = env->zykluszeit;
}

namespace {

// One store sensor: its hysteresis, and whether the store is below the
// switch-off temperature there. False for an invalid reading.
bool Speicher(Umgebung* env, uint16_t sensor, const BwErwaermungRahmen* r, uint8_t* will, bool* niedrig) {
  // The caller passes the same niedrig for both sensors. It is only ever set here, so one cold
  // sensor is enough to mark the store as low.
  bool gueltig = false;
  const int32_t t = Lese(env, sensor, &gueltig);
  if (!gueltig) {
    *will = 0;
    return false;
  }
  Hysterese(will, t, r->tEin, r->tAus);
  if (t < r->tAus) *niedrig = true;
  return true;
}

// The manual heating switch: its first reading is only recorded, each later
// change is an edge. False for an invalid reading.
bool ManuellerSchalter(Umgebung* env, const BwErwaermungRahmen* r, BwErwaermungDaten* d, bool* flanke) {
  *flanke = false;
  bool gueltig = false;
  const uint8_t zustand = Lese(env, r->schalter, &gueltig) != 0 ? 1 : 0;
  if (!gueltig) {
    // Forgetting the state keeps a failure from looking like a press: if the switch reads 0, then
    // fails, then reads 1, that 1 is only recorded.
    d->schalterBekannt = 0;
    d->schalterZuletzt = 0;
    return false;
  }
  if (d->schalterBekannt == 0) {
    d->schalterBekannt = 1;
  } else if (zustand != d->schalterZuletzt) {
    *flanke = true;
  }
  d->schalterZuletzt = zustand;
  return true;
}

// The run-on is entered only from heating, and new heat demand leads straight back to heating.
// With a run-on of 120 s the phase stays at timer 119 and ends at 120; switching the option off
// ends it at once. An unknown phase falls back to off.
uint8_t NaechstePhase(const BwErwaermungRahmen* r, const BwErwaermungDaten* d, bool waerme) {
  switch (d->phase) {
    case BW_AUS:
      return waerme ? BW_HEIZEN : BW_AUS;
    case BW_HEIZEN:
      if (waerme) return BW_HEIZEN;
      return r->oNachlauf != 0 ? BW_NACHLAUF : BW_AUS;
    case BW_NACHLAUF:
      if (waerme) return BW_HEIZEN;
      return r->oNachlauf == 0 || d->phasenTimer >= r->nachlauf ? BW_AUS : BW_NACHLAUF;
    default:
      return BW_AUS;
  }
}

}  // namespace

void BwErwaermung_Algorithmus(Umgebung* env, BwErwaermungRahmen* r, BwErwaermungDaten* d) {
  bool fehler = false;
  bool waerme = false;
  // Only the state is reset here. The outputs below still run with no heat and phase off, which
  // withdraws the requests of a function that was just deactivated.
  if (r->aktiviert == 0) {
    d->phase = BW_AUS;
    d->phasenTimer = 0;
    d->bedarf = 0;
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    bool niedrig = false;
    if (!Speicher(env, r->sensor1, r, &d->will1, &niedrig)) fehler = true;
    if (r->zweiSensoren != 0) {
      if (!Speicher(env, r->sensor2, r, &d->will2, &niedrig)) fehler = true;
    } else {
      // With one sensor the second wish copies the first, so the rule for two sensors below works
      // unchanged.
      d->will2 = d->will1;
    }
    // Clearing the wishes also drops the hysteresis memory: a store at 42.0 °C, between 40.0 and
    // 45.0, does not resume heating when the timer switches on again. The blocks act differently;
    // they hold back the heat further down but leave the demand standing.
    if (r->wsuStatus == SCHALT_STATUS_AUS) {
      d->will1 = 0;
      d->will2 = 0;
    }
    // Needed because one failed sensor clears only its own wish. If the other still wants heat,
    // neither rule below applies and an old demand of 255 would stay.
    if (fehler) d->bedarf = 0;
    // Two sensors switch on only together and off only together.
    if (d->will1 != 0 && d->will2 != 0) d->bedarf = 255;
    if (d->will1 == 0 && d->will2 == 0) d->bedarf = 0;

    if (r->oManuell != 0) {
      bool flanke = false;
      // A failed switch ends the manual heating and shows in the status, but the demand is already
      // settled at this point, so automatic heating goes on.
      if (!ManuellerSchalter(env, r, d, &flanke)) fehler = true;
      // A press heats the store once, past the timer and the blocks, until it
      // is no longer below the switch-off temperature.
      if (fehler || !niedrig)
        d->manuell = 0;
      else if (flanke)
        d->manuell = 1;
    } else {
      // Forgetting the switch means that its first reading after the option is turned on again is
      // no edge.
      d->schalterBekannt = 0;
      d->schalterZuletzt = 0;
      d->manuell = 0;
    }

    waerme = (d->bedarf != 0 && r->wsuStatus != SCHALT_STATUS_AUS && r->blockiert == 0) || d->manuell != 0;
    // Counted before the phase is chosen, so the run-on comparison includes the current cycle. A
    // change of phase then starts the timer at 0.
    Zaehle(&d->phasenTimer, r->dt);
    const uint8_t naechste = NaechstePhase(r, d, waerme);
    if (naechste != d->phase) {
      d->phase = naechste;
      d->phasenTimer = 0;
    }
    if (fehler)
      r->status = TCC_STATUS_KEIN_WERT;
    else
      r->status = d->phase != BW_AUS ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_AUS;
  }
  // The pump runs through heating and run-on, whereas the heat request below ends with the heat.
  const bool pumpe = (d->phase == BW_HEIZEN || d->phase == BW_NACHLAUF) && r->oLadepumpe != 0;
  d->temperatur = static_cast<uint16_t>(waerme ? r->temperatur : KEINE_TEMPERATUR);
  r->phase = d->phase;
  r->phasenTimer = d->phasenTimer;
  r->waerme = waerme ? 1 : 0;
  r->pumpe = pumpe ? 1 : 0;
  Fordere(env, r->anforderung, waerme ? 100 : 0);
  Fordere(env, r->ladepumpe, pumpe ? 100 : 0);
  FordereTemperatur(env, r->temperaturAktor, waerme, r->temperatur);
}

namespace {

// The heat request asks for a free relay, while the charging pump is assigned through
// Aktor_AssignRelais.
void Erzeugt(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Heizung_InitWfSlot(env, k);
  if (p == nullptr) return;
  Heizung_WfRelaisFunktion(env, k, &p->NhRelais1_Funktion, &p->NhRelais1_Nr, HEIZUNG_WF_ID_BW_ANFORDERUNG, true);
  Heizung_WfRelaisFunktion(env, k, &p->Relais2_Funktion, &p->Relais2_Nr, HEIZUNG_WF_ID_BW_LADEPUMPE, false);
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  const uint8_t o2 = p->Optionen2;
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, HEIZUNG_WF_EINGANG_BW_S1, k);
  live->Sensor2_Funktion =
      Temperatur(env, Bit(o2, HeizungWf_ThBwErwaermung_Modus_Bit), &p->Sensor2_Nr, HEIZUNG_WF_EINGANG_BW_S2, k);
  live->SensorSchalter1_Funktion = Schalter(env, Bit(o2, HeizungWf_ThBwErwaermung_OManuelleAufheizung_Bit),
                                            &p->SensorSchalter1_Nr, HEIZUNG_WF_EINGANG_BW_MANUELL, k);
  Halte(env, true, &p->NhRelais1_Nr, p->NhRelais1_Funktion);
  Halte(env, Bit(o2, HeizungWf_ThBwErwaermung_OLadepumpe_Bit), &p->Relais2_Nr, p->Relais2_Funktion);
  // Comes after Halte, which gets the address of the relay number, so that the actuator is
  // connected to the number left there.
  live->NhRelais1_TemperaturAktorFunktion = static_cast<int16_t>(Heizung_VerbindeTemperaturAnforderung(
      env, p->NhRelais1_Nr, HEIZUNG_WF_ID_BW_TEMPERATUR, static_cast<uint8_t>(p->Nr)));
  BindeSchalter(env, p);
  if (p->SchaltuhrNr != 0) Wsu_Keep(env, reinterpret_cast<uint8_t*>(&p->SchaltuhrNr), p->SchaltuhrNr);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<BwErwaermungRahmen*>(rahmen);
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  const uint8_t o1 = p->Optionen1;
  const uint8_t o2 = p->Optionen2;
  const HeizungWfFreigabe f = Heizung_WfFreigabe(env, p);
  r->aktiviert = f.ein ? 1 : 0;
  r->wsuStatus = Wsu_GetStatus(env, Bit(o1, HeizungWf_OSchaltuhr_Bit) ? 1 : 0, p->SchaltuhrNr);
  // The timer is named only when the switch-off test gave no reason of its own: during a holiday
  // 13 is shown, not 11.
  live->Status_Anzeige =
      f.grund == HEIZUNG_WF_GRUND_KEINER && r->wsuStatus == SCHALT_STATUS_AUS ? HEIZUNG_WF_GRUND_TIMER : f.grund;
  const bool solar = Bit(o1, HeizungWf_OSolarAus_Bit) &&
                     Solar_IsBeladungAktiv(env, static_cast<uint8_t>(p->SolarAus_SpeicherMaske),
                                           Bit(o1, HeizungWf_SolarAus_OTSoll_Bit) ? 1 : 0) != 0;
  const bool feststoff = Bit(o1, HeizungWf_OFeststoffkesselAus_Bit) &&
                         Anlage_IsFeststoffkesselAktiv(nullptr, p->FeststoffkesselMaske) != 0;
  r->blockiert = solar || feststoff ? 1 : 0;
  r->sensor1 = live->Sensor1_Funktion;
  r->zweiSensoren = Bit(o2, HeizungWf_ThBwErwaermung_Modus_Bit) ? 1 : 0;
  r->sensor2 = r->zweiSensoren != 0 ? live->Sensor2_Funktion : 0;
  r->oManuell = Bit(o2, HeizungWf_ThBwErwaermung_OManuelleAufheizung_Bit) ? 1 : 0;
  r->schalter = r->oManuell != 0 ? live->SensorSchalter1_Funktion : 0;
  r->oLadepumpe = Bit(o2, HeizungWf_ThBwErwaermung_OLadepumpe_Bit) ? 1 : 0;
  r->oNachlauf = Bit(o2, HeizungWf_ThBwErwaermung_ONachlaufzeit_Bit) ? 1 : 0;
  r->anforderung = static_cast<uint16_t>(p->NhRelais1_Funktion);
  r->ladepumpe = r->oLadepumpe != 0 ? static_cast<uint16_t>(p->Relais2_Funktion) : 0;
  r->temperaturAktor = static_cast<uint16_t>(live->NhRelais1_TemperaturAktorFunktion);
  r->tEin = Wert(env, p->ThBwErwaermung_TEin_C, p->ThBwErwaermung_TEin_F);
  r->tAus = Wert(env, p->ThBwErwaermung_TAus_C, p->ThBwErwaermung_TAus_F);
  // Minutes become seconds. Read as an unsigned byte, the largest setting gives 255 * 60 = 15300,
  // which fits 16 bits.
  r->nachlauf = static_cast<uint16_t>(static_cast<uint8_t>(p->ThBwErwaermung_Nachlaufzeit) * 60);
}

int32_t Speichere(Umgebung* env, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const BwErwaermungRahmen*>(rahmen);
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // While heating, the running duration follows the phase timer. The first run after it moves the
  // value to the last duration and clears it, so later runs do not overwrite that: after 1800 s of
  // heating, 1800 stays until the next heating ends.
  if (r->phase == BW_HEIZEN) {
    live->ThBwErwaermung_Status_dtDauer = r->phasenTimer;
  } else if (live->ThBwErwaermung_Status_dtDauer > 0) {
    live->ThBwErwaermung_Status_dtLetzteDauer = live->ThBwErwaermung_Status_dtDauer;
    live->ThBwErwaermung_Status_dtDauer = 0;
  }
  if (r->phase == BW_NACHLAUF) {
    live->Status_Phase = 16;
    // Shows the time left, 180 for a run-on of 300 s after 120 s, and stops at 0 if the setting
    // was shortened meanwhile.
    live->Status_PhaseTimer = static_cast<uint16_t>(r->nachlauf > r->phasenTimer ? r->nachlauf - r->phasenTimer : 0);
  } else {
    live->Status_Phase = 0;
    live->Status_PhaseTimer = 0;
  }
  const HeizungRelaisPaar paar{p->NhRelais1_Funktion, p->NhRelais1_Nr};
  Heizung_RegisterAnforderungQuelle(env, k, &paar);
  return 0;
}

constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, nullptr, nullptr,
    Verarbeite<BwErwaermungRahmen, BwErwaermungDaten, BwErwaermung_RahmenVorgaben, BwErwaermung_Algorithmus>,
    nullptr, nullptr};
// The entries are positional: permission, creation, deletion, update, instance data, load, store.
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {Heizung_WfErzeugenErlaubt, Erzeugt,  Heizung_OnWfDeleted,
                                                        Aktualisiere,              Heizung_GetWfInstanzDaten,
                                                        Lade,                      Speichere};

}  // namespace

const HeizungWfKlasse Heizung_ThBwErwaermungKlasse = {&kBeschreibung, &kFunktionen};
