/*
 * Watches a water temperature and heats the water for a set time when it has not been hot long
 * enough by itself. The cycle goes from monitoring, optionally through a wait for a start time, to
 * disinfection, then to a finished phase that lasts until the water cools.
 * Desinfektion_Algorithmus runs it on a frame that Lade fills, keeping phase and timers in the
 * instance data. It reports an outcome as an event for a single run, which Speichere counts and
 * dates in the live record.
 */
#include "heizung/Heizung_WfDesinfektion.h"

#include "heizung/Heizung_Relais.h"
#include "heizung/Heizung_WfTyp.h"

using namespace HeizungWfTyp;

void Desinfektion_RahmenVorgaben(const Umgebung* env, DesinfektionRahmen* r) {
  *r = DesinfektionRahmen{};
  r->aktiviert = 1;
  // The periods are in seconds: monitoring is set in hours, 24 * 3600 = 86400, the other two in
  // tenths of an hour, so 10 * 360 is one hour and 20 * 360 two.
  r->ueberwachung = 24u * 3600u;
  r->dauer = 10u * 360u;
  r->abbruch = 20u * 360u;
  // Minutes since midnight: 1200 is 20:00, comparable with uhrzeit below.
  r->startzeit = 1200;
  r->tUeberwachung = Wert(env, 600, 1400);
  r->dTEin = Wert(env, 20, 40);
  r->dTAus = Wert(env, 50, 100);
  r->temperatur = Anforderungstemperatur(env);
  r->dt = env->zykluszeit;
  r->uhrzeit = static_cast<int16_t>(env->systemzeit % 1440u);
}

namespace {

// Differs from returning the current phase, which restarts that phase's timers. It must not equal
// any phase value.
constexpr uint8_t KEINE_PHASE = 0xFF;

// The phase the cycle moves to, KEINE_PHASE to stay.
uint8_t NaechstePhase(const DesinfektionRahmen* r, DesinfektionDaten* d, int32_t t) {
  const bool heiss = t >= r->tUeberwachung;
  switch (d->phase) {
    case DESINFEKTION_START:
      // Monitoring starts at once; the timers run on.
      d->phase = DESINFEKTION_UEBERWACHUNG;
      return KEINE_PHASE;
    case DESINFEKTION_UEBERWACHUNG:
      // Only unbroken time counts; a single run below the temperature starts it again from 0.
      if (heiss)
        Zaehle(&d->zeitDarueber, r->dt);
      else
        d->zeitDarueber = 0;
      // The water was hot long enough by itself.
      if (d->zeitDarueber > r->dauer) return DESINFEKTION_FERTIG;
      // Checked after the test above, so water that was hot long enough ends the cycle
      // successfully even if the monitoring time runs out in the same run.
      if (d->phasenTimer < r->ueberwachung) return KEINE_PHASE;
      return r->oStartzeit != 0 ? DESINFEKTION_STARTZEIT : DESINFEKTION_LAEUFT;
    case DESINFEKTION_STARTZEIT:
      // Compares whole minutes for equality, so the wait ends only in a run whose clock shows
      // exactly the start time, or when the option is switched off. The water temperature plays no
      // part here.
      return r->oStartzeit != 0 && r->uhrzeit != r->startzeit ? KEINE_PHASE : DESINFEKTION_LAEUFT;
    case DESINFEKTION_LAEUFT:
      // A drop below the temperature starts the heating period again.
      if (!heiss) return DESINFEKTION_LAEUFT;
      return d->phasenTimer > r->dauer ? DESINFEKTION_FERTIG : KEINE_PHASE;
    case DESINFEKTION_FERTIG:
      // Staying here while the water is hot keeps a success from being reported again; cooling
      // below the temperature opens a new monitoring period.
      return heiss ? KEINE_PHASE : DESINFEKTION_UEBERWACHUNG;
    default:
      return DESINFEKTION_START;
  }
}

// Rounds up, so the display reaches 0 only when the time is over: 3600 s with 3541 elapsed leaves
// 59 s and shows 1 minute.
uint16_t Minuten(uint32_t gesamt, uint32_t vergangen) {
  return static_cast<uint16_t>(vergangen >= gesamt ? 0 : (gesamt - vergangen + 59) / 60);
}

}  // namespace

void Desinfektion_Algorithmus(Umgebung* env, DesinfektionRahmen* r, DesinfektionDaten* d) {
  // Event, code and timer are cleared in each run. Speichere counts every event it sees, so a
  // leftover one would be counted again.
  r->ereignis = DESINFEKTION_KEIN_EREIGNIS;
  r->code = DESINFEKTION_CODE_KEINER;
  r->timer = 0;
  bool fehler = false;
  if (r->aktiviert == 0) {
    d->phase = DESINFEKTION_START;
    d->phasenTimer = 0;
    d->zeitDarueber = 0;
    d->abbruchTimer = 0;
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    bool gueltig = false;
    const int32_t t = Lese(env, r->sensor, &gueltig);
    // The thresholds are offsets from the monitoring temperature: with 600, 20 and 50 the heat is
    // switched at 62.0 and 65.0 °C, which keeps the water above the 60.0 °C that the phase
    // requires.
    Hysterese(&d->waerme, t - r->tUeberwachung, r->dTEin, r->dTAus);
    Zaehle(&d->phasenTimer, r->dt);
    uint8_t naechste = KEINE_PHASE;
    if (!gueltig) {
      naechste = DESINFEKTION_START;
      fehler = true;
    } else {
      naechste = NaechstePhase(r, d, t);
    }
    // This timer covers the whole attempt. A temperature drop restarts the heating period through
    // the phase timer but leaves this one running, so water that never stays hot still reaches the
    // limit.
    if (r->oAbbruch != 0 && d->phase == DESINFEKTION_LAEUFT) {
      Zaehle(&d->abbruchTimer, r->dt);
      if (d->abbruchTimer >= r->abbruch) {
        d->abbruchTimer = 0;
        // Replaces whatever the cycle chose, so if the period completes in the same run as the
        // limit is reached, the attempt counts as aborted, not successful.
        naechste = DESINFEKTION_UEBERWACHUNG;
        r->ereignis = DESINFEKTION_ABGEBROCHEN;
      }
    } else {
      d->abbruchTimer = 0;
    }
    if (naechste == DESINFEKTION_FERTIG) r->ereignis = DESINFEKTION_ERFOLGREICH;
    // Also runs when the new phase equals the old one, which is how a temperature drop during
    // disinfection restarts the period.
    if (naechste != KEINE_PHASE) {
      d->phase = naechste;
      d->phasenTimer = 0;
      d->zeitDarueber = 0;
    }
    if (fehler) {
      r->status = TCC_STATUS_KEIN_WERT;
    } else {
      switch (d->phase) {
        case DESINFEKTION_START:
          r->status = HeizungBaustein::STATUS_AUS;
          r->code = DESINFEKTION_CODE_UEBERWACHUNG;
          break;
        case DESINFEKTION_UEBERWACHUNG:
          r->status = HeizungBaustein::STATUS_AUS;
          r->code = DESINFEKTION_CODE_UEBERWACHUNG;
          r->timer = Minuten(r->ueberwachung, d->phasenTimer);
          break;
        case DESINFEKTION_STARTZEIT:
          r->status = HeizungBaustein::STATUS_AUS;
          r->code = DESINFEKTION_CODE_WARTEN;
          // Adding 1440 carries the wait over midnight: start 1200 at clock time 1260 gives 1380
          // minutes, 23 hours.
          r->timer = static_cast<uint16_t>((r->startzeit - r->uhrzeit + 1440) % 1440);
          break;
        case DESINFEKTION_LAEUFT:
          r->status = HeizungBaustein::STATUS_EIN;
          r->code = DESINFEKTION_CODE_DESINFEKTION;
          r->timer = Minuten(r->dauer, d->phasenTimer);
          break;
        default:
          r->status = HeizungBaustein::STATUS_AUS;
          break;
      }
    }
  }
  // The circulation pump runs for the whole disinfection phase, the heat request only while the
  // hysteresis also asks for heat. After a failed reading or when deactivated, both are withdrawn.
  const bool desinfiziert = r->aktiviert != 0 && !fehler && d->phase == DESINFEKTION_LAEUFT;
  const bool waerme = desinfiziert && d->waerme != 0;
  d->temperatur = static_cast<uint16_t>(waerme ? r->temperatur : KEINE_TEMPERATUR);
  r->abbruchTimer = d->abbruchTimer;
  Fordere(env, r->anforderung, waerme ? 100 : 0);
  Fordere(env, r->umwaelzpumpe, desinfiziert ? 100 : 0);
  FordereTemperatur(env, r->temperaturAktor, waerme, r->temperatur);
}

namespace {

// Unlike the charging pump of hot-water heating, the circulation pump asks for a free relay too.
void Erzeugt(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Heizung_InitWfSlot(env, k);
  if (p == nullptr) return;
  Heizung_WfRelaisFunktion(env, k, &p->NhRelais1_Funktion, &p->NhRelais1_Nr, HEIZUNG_WF_ID_DESINFEKTION_ANFORDERUNG,
                           true);
  Heizung_WfRelaisFunktion(env, k, &p->Relais2_Funktion, &p->Relais2_Nr, HEIZUNG_WF_ID_DESINFEKTION_UMWAELZPUMPE,
                           true);
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, HEIZUNG_WF_EINGANG_DESINFEKTION, k);
  Halte(env, true, &p->NhRelais1_Nr, p->NhRelais1_Funktion);
  Halte(env, Bit(p->Optionen2, HeizungWf_ThDesinfektion_OUmwaelzung_Bit), &p->Relais2_Nr, p->Relais2_Funktion);
  // Uses the relay number as Halte leaves it, so it has to follow that call.
  live->NhRelais1_TemperaturAktorFunktion = static_cast<int16_t>(Heizung_VerbindeTemperaturAnforderung(
      env, p->NhRelais1_Nr, HEIZUNG_WF_ID_DESINFEKTION_TEMPERATUR, static_cast<uint8_t>(p->Nr)));
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<DesinfektionRahmen*>(rahmen);
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  // Without its records the function runs as deactivated, which resets the cycle and withdraws the
  // requests.
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  const HeizungWfFreigabe f = Heizung_WfFreigabe(env, p);
  r->aktiviert = f.ein ? 1 : 0;
  live->Status_Anzeige = f.grund;
  r->sensor = live->Sensor1_Funktion;
  r->anforderung = static_cast<uint16_t>(p->NhRelais1_Funktion);
  r->umwaelzpumpe =
      Bit(p->Optionen2, HeizungWf_ThDesinfektion_OUmwaelzung_Bit) ? static_cast<uint16_t>(p->Relais2_Funktion) : 0;
  r->temperaturAktor = static_cast<uint16_t>(live->NhRelais1_TemperaturAktorFunktion);
  r->oAbbruch = Bit(p->Optionen1, HeizungWf_ThDesinfektion_OAbbruch_Bit) ? 1 : 0;
  r->oStartzeit = Bit(p->Optionen2, HeizungWf_ThDesinfektion_OStartzeit_Bit) ? 1 : 0;
  // The cast to an unsigned 16-bit value comes before the widening, so a large stored setting does
  // not turn into a huge number through its sign.
  r->ueberwachung = static_cast<uint32_t>(static_cast<uint16_t>(p->ThDesinfektion_dtUeberwachung)) * 3600u;
  r->dauer = static_cast<uint32_t>(p->ThDesinfektion_dtDauer) * 360u;
  r->abbruch = static_cast<uint32_t>(static_cast<uint16_t>(p->ThDesinfektion_dtAbbruch)) * 360u;
  r->startzeit = p->ThDesinfektion_tStartzeit;
  r->tUeberwachung = Wert(env, p->ThDesinfektion_TUeberwachung_C, p->ThDesinfektion_TUeberwachung_F);
  r->dTEin = Wert(env, p->ThDesinfektion_dTEin_K, p->ThDesinfektion_dTEin_R);
  r->dTAus = Wert(env, p->ThDesinfektion_dTAus_K, p->ThDesinfektion_dTAus_R);
}

// Counts an outcome: a new kind of outcome starts its count at 1.
void Ereignis(const Umgebung* env, HeizungWfTeilRam* live, uint8_t dieses, uint8_t anderes) {
  // Two successes count 1 and 2, an abort after them counts 1, and the next success starts at 1
  // again. The count stops at UINT16_MAX instead of wrapping to 0.
  if ((live->Meldungen & dieses) == 0) {
    live->Meldungen = static_cast<uint8_t>((live->Meldungen | dieses) & ~anderes);
    live->ThDesinfektion_Status_Ereignis_Zaehler = 0;
  }
  if (live->ThDesinfektion_Status_Ereignis_Zaehler < UINT16_MAX) ++live->ThDesinfektion_Status_Ereignis_Zaehler;
  live->ThDesinfektion_Status_Ereignis_Datum = env->systemdatum;
  live->ThDesinfektion_Status_Ereignis_Uhrzeit = static_cast<int16_t>(env->systemzeit % 1440u);
}

int32_t Speichere(Umgebung* env, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const DesinfektionRahmen*>(rahmen);
  HeizungWfTeilA* p = Parameter(k);
  HeizungWfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Cleared first, so values of an earlier phase do not remain when neither branch below applies.
  live->Status_Phase = 0;
  live->Status_PhaseTimer = 0;
  live->ThDesinfektion_Status_AbbruchTimer = 0;
  if (r->code == DESINFEKTION_CODE_UEBERWACHUNG) {
    live->Status_Phase = 20;
    live->Status_PhaseTimer = r->timer;
  } else if (r->code == DESINFEKTION_CODE_DESINFEKTION) {
    live->Status_Phase = 21;
    live->Status_PhaseTimer = r->timer;
    const uint32_t abbruch = static_cast<uint32_t>(static_cast<uint16_t>(p->ThDesinfektion_dtAbbruch)) * 360u;
    // Time left before the abort, held at 0 because the unsigned difference would wrap if the
    // setting were shortened below the elapsed time.
    live->ThDesinfektion_Status_AbbruchTimer = abbruch > r->abbruchTimer ? abbruch - r->abbruchTimer : 0;
  }
  constexpr uint8_t meldung = HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Bit;
  constexpr uint8_t ruecksetzen = HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Ruecksetzen_Bit;
  constexpr uint8_t erfolgreich = HeizungWf_ThDesinfektion_Status_ZuletztErfolgreich_Bit;
  constexpr uint8_t abgebrochen = HeizungWf_ThDesinfektion_Status_ZuletztAbgebrochen_Bit;
  // The reset request is handled before the new event, so an abort in the same run sets the
  // message again and is not lost. The request bit clears itself along with the message.
  if ((live->Meldungen & ruecksetzen) != 0) live->Meldungen = static_cast<uint8_t>(live->Meldungen & ~(ruecksetzen | meldung));
  if (r->ereignis == DESINFEKTION_ERFOLGREICH) Ereignis(env, live, erfolgreich, abgebrochen);
  if (r->ereignis == DESINFEKTION_ABGEBROCHEN) {
    Ereignis(env, live, abgebrochen, erfolgreich);
    live->Meldungen = static_cast<uint8_t>(live->Meldungen | meldung);
  }
  const HeizungRelaisPaar paar{p->NhRelais1_Funktion, p->NhRelais1_Nr};
  Heizung_RegisterAnforderungQuelle(env, k, &paar);
  return 0;
}

// Verarbeite binds the frame and instance data types to the defaults and the algorithm, so the
// four arguments must belong together.
constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, nullptr, nullptr,
    Verarbeite<DesinfektionRahmen, DesinfektionDaten, Desinfektion_RahmenVorgaben, Desinfektion_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {Heizung_WfErzeugenErlaubt, Erzeugt,  Heizung_OnWfDeleted,
                                                        Aktualisiere,              Heizung_GetWfInstanzDaten,
                                                        Lade,                      Speichere};

}  // namespace

const HeizungWfKlasse Heizung_ThDesinfektionKlasse = {&kBeschreibung, &kFunktionen};
