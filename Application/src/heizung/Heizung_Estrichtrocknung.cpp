/*
 * Runs a screed drying programme that raises the setpoint in steps from a start temperature, holds
 * the maximum and steps down again. Verarbeite drives each cycle: it fills a frame with defaults,
 * has the settings loaded over them, lets Estrich_Phasen advance the phase and hands the result on
 * for storing. The progress lives in one shared state and is mirrored to the stored part, from
 * which Fortsetzen takes it back once after a start. The menu actions at the end do not touch the
 * phases; they set values that the next cycle picks up.
 */
#include "heizung/Heizung_Estrichtrocknung.h"

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Menu_Tables.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Dialoge.h"

namespace {

constexpr int kHeizkreise = 7;
constexpr uint32_t kStunde = 3600;
constexpr uint32_t kTag = 86400;

// Displayed phase codes of the value `Phase`.
enum : int8_t {
  ANZEIGE_INAKTIV = 0,
  ANZEIGE_STARTET = 1,
  ANZEIGE_AUFHEIZEN = 2,
  ANZEIGE_HALTEN = 3,
  ANZEIGE_ABKUEHLEN = 4,
  ANZEIGE_FERTIG = 5,
  ANZEIGE_ABGEBROCHEN = 7,
};

// The one programme state, handed out by InstanzDaten and used as the fallback where no instance
// is passed.
EstrichDaten daten;

EstrichtrocknungTeilA* Parameter() { return Estrichtrocknung_TeilA(Estrichtrocknung_DescriptorOf(1)); }
EstrichtrocknungTeilB* Fortschritt() { return Estrichtrocknung_TeilB(Estrichtrocknung_DescriptorOf(1)); }
EstrichtrocknungTeilRam* Live() { return Estrichtrocknung_TeilRam(Estrichtrocknung_DescriptorOf(1)); }

bool Fahrenheit() { return (Persistents_GetUnitSelector() & 0x02) != 0; }

int8_t AnzeigePhase(int16_t phase) {
  switch (phase) {
    case ESTRICH_STARTET: return ANZEIGE_STARTET;
    case ESTRICH_AUFHEIZEN: return ANZEIGE_AUFHEIZEN;
    case ESTRICH_HALTEN: return ANZEIGE_HALTEN;
    case ESTRICH_ABKUEHLEN: return ANZEIGE_ABKUEHLEN;
    case ESTRICH_FERTIG: return ANZEIGE_FERTIG;
    case ESTRICH_ABGEBROCHEN: return ANZEIGE_ABGEBROCHEN;
    default: return ANZEIGE_INAKTIV;
  }
}

// The internal phase of a stored displayed phase; -1 for none to take over.
int16_t InternePhase(int8_t anzeige) {
  switch (anzeige) {
    case ANZEIGE_AUFHEIZEN: return ESTRICH_AUFHEIZEN;
    case ANZEIGE_HALTEN: return ESTRICH_HALTEN;
    case ANZEIGE_ABKUEHLEN: return ESTRICH_ABKUEHLEN;
    case ANZEIGE_FERTIG: return ESTRICH_FERTIG;
    case ANZEIGE_ABGEBROCHEN: return ESTRICH_ABGEBROCHEN;
    // Inactive and starting have no progress worth restoring, so the programme begins anew.
    default: return -1;
  }
}

const EstrichtrocknungHeizkreisTeilRam* Kreisfehler(int n) {
  return EstrichtrocknungHeizkreis_TeilRam(EstrichtrocknungHeizkreis_DescriptorOf(n));
}

uint32_t Signatur() { return 0x45535452u; }
int8_t Prioritaet() { return -15; }

// Update: a circuit that is no longer in use leaves the circuit mask.
void Aktualisiere(Umgebung*, const BlockKontext*) {
  EstrichtrocknungTeilA* p = Parameter();
  if (p == nullptr) return;
  const uint8_t inBenutzung = Heizung_Estrichtrocknung_HeizkreiseInBenutzung();
  const uint8_t maske = static_cast<uint8_t>(p->HeizkreisMaske);
  // Stores just when a bit is really lost: a mask of 7 with circuits 1 and 3 in use (5) becomes 5,
  // while a mask of 1 is not written.
  if ((maske & ~inBenutzung) != 0)
    Persistents_SetByte(reinterpret_cast<uint8_t*>(&p->HeizkreisMaske), static_cast<uint8_t>(maske & inBenutzung));
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return &daten; }

void Lade(Umgebung* env, const BlockKontext*, void* rahmen) { Estrich_RahmenLaden(env, static_cast<EstrichRahmen*>(rahmen)); }

int32_t Speichere(Umgebung*, const BlockKontext*, void* rahmen, void* instanz) {
  Estrich_Speichere(static_cast<const EstrichRahmen*>(rahmen), instanz != nullptr ? static_cast<EstrichDaten*>(instanz) : &daten);
  return 0;
}

// Frame defaults, load, instance data, phase machine, store.
int32_t Verarbeite(Umgebung* env, const BlockKontext* kontext) {
  const bool f = env != nullptr && env->temperaturEinheit == 1;
  EstrichRahmen rahmen{};
  rahmen.aktiviert = 1;
  // Temperatures are in tenths: 200 is 20.0 °C, the same as 680 for 68.0 °F. The step is a
  // difference, so 2.0 K becomes 3.6 °F without the offset of 32.
  rahmen.start = static_cast<int16_t>(f ? 680 : 200);
  rahmen.maximum = static_cast<int16_t>(f ? 860 : 300);
  rahmen.stufe = static_cast<int16_t>(f ? 36 : 20);
  rahmen.stufenDauer = kTag;
  rahmen.halteDauer = 5 * kTag;
  // Loading has to come before the phase machine, or it would work with the defaults above;
  // storing comes last because it publishes the results.
  Tcc_LadeParameter(env, kontext, &rahmen);
  EstrichDaten* d = static_cast<EstrichDaten*>(Tcc_GetInstanzDaten(env, kontext));
  if (d == nullptr) d = &daten;
  Estrich_Phasen(&rahmen, d);
  return Tcc_SpeichereErgebnisse(env, kontext, &rahmen, d);
}

constexpr BlockKlassenBeschreibung kKlasse = {Signatur, Prioritaet, nullptr, Verarbeite, nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kBenutzer = {nullptr, nullptr, nullptr, Aktualisiere,
                                                      InstanzDaten, Lade, Speichere};

// Takes the stored progress over once after the start, so that a programme
// of weeks goes on where it was after a power cut instead of heating up from
// the beginning again. The start-up loads the factory defaults before the
// stored settings, and the defaults ask the programme to cancel; that request
// is not the user's and is dropped here, or every restart would cancel a
// running programme.
void Fortsetzen(EstrichRahmen* r, EstrichDaten* d) {
  if (d->fortgesetzt) return;
  // Set before the checks below, so the takeover is tried in the first cycle only. A programme
  // activated later starts from its first step.
  d->fortgesetzt = 1;
  r->abbruch = 0;
  const EstrichtrocknungTeilB* b = Fortschritt();
  if (!r->aktiviert || b == nullptr) return;
  const int16_t phase = InternePhase(b->Phase);
  if (phase < 0) return;
  // The setpoint is not restored, since Estrich_Phasen derives it from phase and step in the same
  // call.
  d->phase = phase;
  d->stufe = b->Stufe;
  d->phasenTimer = b->PhaseTimer;
  d->stufenTimer = b->StufeTimer;
}

}  // namespace

// Bit Nr - 1 stands for a circuit, so circuit 3 gives 4. The circuit's own number counts, not the
// descriptor index, and numbers outside 1 to 7 are skipped.
uint8_t Heizung_Estrichtrocknung_HeizkreiseInBenutzung() {
  uint8_t maske = 0;
  for (int n = 1; n <= kHeizkreise; ++n) {
    const HeizkreisTeilA* p = Heizkreis_TeilA(Heizkreis_DescriptorOf(n));
    if (p == nullptr || (p->Optionen1 & Heizkreis_Type_Bit) == 0 || p->Nr < 1 || p->Nr > kHeizkreise) continue;
    maske = static_cast<uint8_t>(maske | 1u << (p->Nr - 1));
  }
  return maske;
}

void Heizung_RegisterEstrichtrocknung(Umgebung* env) {
  Tcc_DefiniereBlockKlasse(env, ESTRICH_GRUPPE, ESTRICH_KLASSE, 1, &kKlasse);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, ESTRICH_GRUPPE, ESTRICH_KLASSE, &kBenutzer);
  Tcc_DefiniereBlockObjekt(env, ESTRICH_GRUPPE, ESTRICH_KLASSE, 1, 1);
  Tcc_AktualisiereBloecke(env, ESTRICH_GRUPPE, ESTRICH_KLASSE, 1);
}

void Heizung_RefreshEstrichtrocknung() {}

void Estrich_RahmenLaden(const Umgebung*, EstrichRahmen* r) {
  EstrichtrocknungTeilA* p = Parameter();
  EstrichtrocknungTeilRam* live = Live();
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->aktiviert = (p->Optionen & Estrichtrocknung_Aktiviert_Bit) != 0 ? 1 : 0;
  // The cancel request is taken once.
  r->abbruch = (live->Anfragen & Estrichtrocknung_AbbruchAnfrage_Bit) != 0 ? 1 : 0;
  // Cleared even while the programme is disabled, so an old request cannot cancel the next start.
  live->Anfragen = static_cast<uint8_t>(live->Anfragen & ~Estrichtrocknung_AbbruchAnfrage_Bit);
  const bool f = Fahrenheit();
  r->start = f ? p->TStart_F : p->TStart_C;
  r->maximum = f ? p->TMax_F : p->TMax_C;
  r->stufe = f ? static_cast<int16_t>(p->dTAnstieg_R) : static_cast<int16_t>(p->dTAnstieg_K);
  // Durations are in seconds: a step time of 24 hours gives 86400, a holding time of 5 days gives
  // 432000. The byte casts keep stored values above 127 positive.
  r->stufenDauer = static_cast<uint32_t>(static_cast<uint8_t>(p->dtAnstiegszeit)) * kStunde;
  r->halteDauer = static_cast<uint32_t>(static_cast<uint8_t>(p->dtHaltezeit)) * kTag;
}

// Makes at most one phase or step change per call. The timers count calls while the durations are
// in seconds, so the times hold only if it runs once a second.
void Estrich_Phasen(EstrichRahmen* r, EstrichDaten* d) {
  Fortsetzen(r, d);
  // Disabling forgets the progress, so activating again begins with the first step.
  if (!r->aktiviert) {
    r->status = 6;
    d->phase = ESTRICH_STARTET;
    d->stufe = 0;
    d->phasenTimer = 0;
    d->stufenTimer = 0;
    d->sollwert = 0;
    d->sollAktiv = 0;
    r->restzeit = 0;
    return;
  }
  // The step is at least 1.0 K by its range; a stored value below 1 would
  // divide by zero.
  const int32_t stufe = r->stufe >= 1 ? r->stufe : 1;
  // Number of the last step, counted from 0. Start 200, maximum 300 and step 20 give 99 / 20 = 4,
  // so heating runs through 200, 220, 240, 260 and 280 before holding at 300. Without the -1 a
  // fifth step would already heat at the maximum.
  const int32_t letzte = (r->maximum - r->start - 1) / stufe;

  int16_t phase = d->phase;
  int32_t stufenNr = d->stufe;
  switch (d->phase) {
    case ESTRICH_STARTET:
      phase = r->abbruch ? ESTRICH_ABGEBROCHEN : ESTRICH_AUFHEIZEN;
      break;
    case ESTRICH_AUFHEIZEN:
    case ESTRICH_ABKUEHLEN: {
      // Heating and cooling share the step logic and both count upwards from 0 to letzte. A step
      // beyond letzte, possible after a change of the settings, ends the phase at once.
      const int16_t naechste = d->phase == ESTRICH_AUFHEIZEN ? ESTRICH_HALTEN : ESTRICH_FERTIG;
      if (r->abbruch) phase = ESTRICH_ABGEBROCHEN;
      else if (d->stufe > letzte) phase = naechste;
      else if (d->stufenTimer < r->stufenDauer) break;
      else if (d->stufe < letzte) stufenNr = d->stufe + 1;
      else phase = naechste;
      break;
    }
    case ESTRICH_HALTEN:
      if (r->abbruch) phase = ESTRICH_ABGEBROCHEN;
      else if (d->phasenTimer >= r->halteDauer) phase = ESTRICH_ABKUEHLEN;
      break;
    case ESTRICH_FERTIG:
    case ESTRICH_ABGEBROCHEN:
      break;
    default:
      // An unknown phase value ends the programme instead of heating on.
      phase = ESTRICH_ABGEBROCHEN;
      break;
  }
  if (phase != d->phase) {
    d->phase = phase;
    // The increments below turn both timers to 1 in this same call, so a step duration of 86400
    // lasts exactly 86400 calls.
    d->phasenTimer = 0;
    stufenNr = 0;
    d->stufenTimer = 0;
  }
  ++d->phasenTimer;
  if (stufenNr != d->stufe) {
    d->stufe = static_cast<int16_t>(stufenNr);
    d->stufenTimer = 0;
  }
  ++d->stufenTimer;

  int32_t soll = 0;
  switch (d->phase) {
    case ESTRICH_AUFHEIZEN: soll = r->start + d->stufe * stufe; break;
    case ESTRICH_HALTEN: soll = r->maximum; break;
    // Runs the heating steps backwards: with letzte 4, step 0 gives 280 and step 4 is back at 200.
    case ESTRICH_ABKUEHLEN: soll = r->start + (letzte - d->stufe) * stufe; break;
    default: break;
  }
  // Relies on the order of the phase constants, with holding between heating and cooling.
  const bool laeuft = d->phase >= ESTRICH_AUFHEIZEN && d->phase <= ESTRICH_ABKUEHLEN;
  d->sollAktiv = laeuft ? 1 : 0;
  d->sollwert = static_cast<int16_t>(laeuft ? soll : 0);
  r->status = laeuft ? 10 : 9;

  // Adds up what is left of the current phase and the full length of those to come; the 1 offsets
  // the call already counted. In the first heating call with the defaults this is 432000 for
  // heating, 432000 for holding and 432000 for cooling, 15 days in all.
  int64_t rest = 1;
  if (d->phase == ESTRICH_AUFHEIZEN || d->phase == ESTRICH_ABKUEHLEN)
    rest = 1 + (static_cast<int64_t>(r->stufenDauer) - d->stufenTimer) +
           static_cast<int64_t>(letzte - d->stufe) * r->stufenDauer;
  else if (d->phase == ESTRICH_HALTEN)
    rest = 1 + (static_cast<int64_t>(r->halteDauer) - d->phasenTimer);
  if (d->phase == ESTRICH_STARTET || d->phase == ESTRICH_AUFHEIZEN) rest += r->halteDauer;
  if (d->phase >= ESTRICH_STARTET && d->phase <= ESTRICH_HALTEN)
    rest += static_cast<int64_t>(r->stufenDauer) * (letzte + 1);
  // Shortening a duration during a run can make the sum negative, which would wrap to a huge
  // unsigned time without this limit.
  r->restzeit = rest < 0 ? 0 : rest > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(rest);
}

void Estrich_Speichere(const EstrichRahmen* r, const EstrichDaten* d) {
  EstrichtrocknungTeilA* p = Parameter();
  EstrichtrocknungTeilB* b = Fortschritt();
  EstrichtrocknungTeilRam* live = Live();
  if (p == nullptr || b == nullptr || live == nullptr) return;
  b->PhaseTimer = d->phasenTimer;
  b->Stufe = static_cast<uint8_t>(d->stufe);
  b->StufeTimer = d->stufenTimer;
  live->Status = static_cast<int8_t>(r->status);
  if ((p->Optionen & Estrichtrocknung_Aktiviert_Bit) == 0) {
    // With the inactive phase stored, a restart finds nothing to resume.
    b->Phase = ANZEIGE_INAKTIV;
    Persistents_NotifyChanged(b, sizeof *b, 1);
    live->dtRestzeit = 0;
    live->FehlerMaske = 0;
    live->TVorlaufSoll_C = 0;
    live->TVorlaufSoll_F = 0;
    return;
  }
  const int8_t anzeige = AnzeigePhase(d->phase);

  const uint8_t auswahl = static_cast<uint8_t>(p->HeizkreisMaske);
  const uint8_t inBenutzung = Heizung_Estrichtrocknung_HeizkreiseInBenutzung();
  uint8_t fehler = 0;
  for (int n = 1; n <= kHeizkreise; ++n) {
    const HeizkreisTeilA* k = Heizkreis_TeilA(Heizkreis_DescriptorOf(n));
    const EstrichtrocknungHeizkreisTeilRam* e = Kreisfehler(n);
    if (k == nullptr || e == nullptr || k->Nr < 1 || k->Nr > kHeizkreise) continue;
    const uint8_t bit = static_cast<uint8_t>(1u << (k->Nr - 1));
    // An error counts only for a circuit that is both selected and in use, so the others cannot
    // stop the programme.
    if ((inBenutzung & bit) != 0 && (auswahl & bit) != 0 && e->FehlerMaske != 0) fehler = static_cast<uint8_t>(fehler | bit);
  }
  // Every selected circuit failed in the cycle before: the next cycle cancels.
  if (auswahl != 0 && static_cast<uint8_t>(live->FehlerMaske) == auswahl)
    live->Anfragen = static_cast<uint8_t>(live->Anfragen | Estrichtrocknung_AbbruchAnfrage_Bit);

  b->Phase = anzeige;
  Persistents_NotifyChanged(b, sizeof *b, 1);
  live->dtRestzeit = r->restzeit;
  // Must follow the comparison above, which still needs the mask of the cycle before.
  live->FehlerMaske = static_cast<int8_t>(fehler);
  static const ValueId sollId = Values_FindIdByName("Heizung_Estrichtrocknung_TVorlaufSoll");
  const int16_t bisher = Fahrenheit() ? live->TVorlaufSoll_F : live->TVorlaufSoll_C;
  if (bisher != d->sollwert) Values_SetById(sollId, d->sollwert);

  // A finish without circuit errors switches the programme off, and the next cycle takes the
  // disabled path. With an error it stays activated and goes on showing the finished phase.
  if (d->phase == ESTRICH_FERTIG && fehler == 0) {
    live->FehlerMaske = 0;
    p->Optionen = static_cast<uint8_t>(p->Optionen & ~Estrichtrocknung_Aktiviert_Bit);
    Persistents_NotifyChanged(p, sizeof *p, 0);
  }
}

// Resets the state in memory only; settings and stored progress stay as they are.
void Estrich_Reset() { daten = EstrichDaten{}; }

namespace {

void StartBestaetigt(const MenuItem*, uint32_t ja) {
  if (!ja) return;
  Values_SetById(Values_FindIdByName("Heizung_Estrichtrocknung_Aktiviert"), 1);
  Anzeige_GoHome();
}

void AbbruchBestaetigt(const MenuItem*, uint32_t ja) {
  if (!ja) return;
  Values_SetById(Values_FindIdByName("Heizung_Estrichtrocknung_AbbruchAnfrage"), 1);
  // Once deactivated, Estrich_Phasen resets the progress instead of resting in the cancelled
  // phase.
  Values_SetById(Values_FindIdByName("Heizung_Estrichtrocknung_Aktiviert"), 0);
}

}  // namespace

void Menu_ActionCommand_Heizung_Estrichtrocknung_Starten(const MenuItem* item) {
  const EstrichtrocknungTeilA* p = Parameter();
  // Without a selected circuit there is nothing to dry: the screen says so and nothing starts.
  if (p == nullptr || p->HeizkreisMaske == 0) {
    Menu_Jump(MENU_Heizung_Estrichtrocknung_StartOhneHeizkreis);
    return;
  }
  // Nothing starts yet: StartBestaetigt activates the programme when the answer is not 0.
  Menu_ConfirmStart(item, StartBestaetigt);
}

void Menu_ActionCommand_Heizung_Estrichtrocknung_Abbrechen(const MenuItem* item) {
  Menu_ConfirmCancel(item, AbbruchBestaetigt);
}
