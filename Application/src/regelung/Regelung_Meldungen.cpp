/*
 * Does the recurring bookkeeping of the control core: it counts down holiday days, keeps sensor
 * extremes and operating seconds, and condenses faults into message masks and one LED pattern.
 * Inputs and results are mostly named registry values, reached through the handles at the top,
 * while channel data comes from the channel records. Regelung_Meldungen gathers the fault sources
 * into local masks, publishes them and then chooses the LED from the same locals. It calls
 * Regelung_DesinfektionStatus itself, which refreshes the disinfection summary on the way.
 * Regelung_Statistik adds one second per call, so its counters are right only if it runs once a
 * second.
 */
#include "regelung/Regelung_Meldungen.h"

#include <cstdio>

#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Tvm_App.h"
#include "Tvm_Devices.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Presets.h"
#include "regelung/Regelung_Werte.h"

namespace {

// Seconds per day. Dividing a timestamp by it gives a day number, which is what the holiday
// countdown compares.
constexpr uint32_t kTag = 86400;

// The eleven solar function-control messages, in bit order, and their class:
// each flag byte's bit 0 (message present) and bit 1 (not yet acknowledged).
struct SolarMeldung {
  RegelungWert vorhanden;
  RegelungWert merker;
  bool fehler;  // else a warning
};
// Adjacent string literals are joined by the compiler, so name must be a literal and not a
// variable.
#define SOLAR_MELDUNG(name, fehler) \
  {{"Solar_Funktionskontrolle_" name "_Basis_MeldungVorhanden"}, {"Solar_Funktionskontrolle_" name "_Basis_MerkerVorhanden"}, fehler}
// The index is the bit number in the masks, so the order must not change: entry 2 is 0x004 and
// entry 10 is 0x400. A twelfth entry would collide with MELDUNG_SDKARTE at 0x800.
SolarMeldung solarMeldungen[11] = {
    SOLAR_MELDUNG("Unterbrechung", true),   SOLAR_MELDUNG("Kurzschluss", true),
    SOLAR_MELDUNG("dTZuHoch", false),       SOLAR_MELDUNG("Nachtzirkulation", false),
    SOLAR_MELDUNG("VlRlVertauscht", false), SOLAR_MELDUNG("Volumenstromueberwachung", true),
    SOLAR_MELDUNG("Ueberdruck", true),      SOLAR_MELDUNG("Minderdruck", true),
    SOLAR_MELDUNG("SpeicherMaximal", false), SOLAR_MELDUNG("Datenspeicher", true),
    SOLAR_MELDUNG("Echtzeituhr", true),
};
#undef SOLAR_MELDUNG

// All five card states end in the one bit MELDUNG_SDKARTE, so their order has no meaning.
RegelungWert sdKarteFehler[5] = {{"SDKarte_Status_Schreibfehler"},
                                 {"SDKarte_Status_KarteUnbekannt"},
                                 {"SDKarte_Status_KarteUnformatiert"},
                                 {"SDKarte_Status_KarteVoll"},
                                 {"SDKarte_Status_KarteSchreibgeschuetzt"}};

RegelungWert messeModusFehlerunterdrueckung = {"MesseModus_Fehlerunterdrueckung"};
RegelungWert zwillingspumpeFehler = {"Error_ZwillingspumpeFehler"};
RegelungWert aktuelleFehler = {"Error_AktuelleFehlerMaske"};
RegelungWert aktuelleWarnungen = {"Error_AktuelleWarnungsMaske"};
RegelungWert unquittierteFehler = {"Error_UnquittierteFehlerMaske"};
RegelungWert unquittierteWarnungen = {"Error_UnquittierteWarnungsMaske"};
RegelungWert estrichAktiviert = {"Heizung_Estrichtrocknung_Aktiviert"};
RegelungWert estrichFehler = {"Heizung_Estrichtrocknung_FehlerMaske"};
// The chimney-sweep countdown, one for all heating circuits.
RegelungWert schornsteinfegerTimer = {"Heizung_HeizkreisX_SchornsteinfegerTimer"};

RegelungWert urlaubTage = {"Urlaubsfunktion_Tage"};
RegelungWert urlaubZeit = {"Urlaubsfunktion_LokaleZeit"};
RegelungWert urlaubZeitGueltig = {"Urlaubsfunktion_LokaleZeitGueltig"};
RegelungWert betriebssekunden = {"Betriebssekunden"};

// Summary over all functions, filled by Regelung_DesinfektionStatus from the per-instance values
// below.
RegelungWert desinfektionAnzahl = {"Heizung_WfX_ThDesinfektion_Anzahl"};
RegelungWert desinfektionErfolgreichMaske = {"Heizung_WfX_ThDesinfektion_ErfolgreichMaske"};
RegelungWert desinfektionErfolgreichZeit = {"Heizung_WfX_ThDesinfektion_ErfolgreichZeitstempel"};
RegelungWert desinfektionErfolgreichNr = {"Heizung_WfX_ThDesinfektion_ErfolgreichNr"};
RegelungWert desinfektionAbgebrochenMaske = {"Heizung_WfX_ThDesinfektion_AbgebrochenMaske"};
RegelungWert desinfektionAbgebrochenZeit = {"Heizung_WfX_ThDesinfektion_AbgebrochenZeitstempel"};
RegelungWert desinfektionAbgebrochenNr = {"Heizung_WfX_ThDesinfektion_AbgebrochenNr"};

// Per-instance values of the heating functions and circuits.
RegelungInstanzWert wfType = {"Heizung_Wf%d_Type"};
RegelungInstanzWert wfNeueFunktion = {"Heizung_Wf%d_NeueFunktion"};
RegelungInstanzWert wfNr = {"Heizung_Wf%d_Nr"};
RegelungInstanzWert wfDesinfektionDatum = {"Heizung_Wf%d_ThDesinfektion_Status_Ereignis_Datum"};
RegelungInstanzWert wfDesinfektionZaehler = {"Heizung_Wf%d_ThDesinfektion_Status_Ereignis_Zaehler"};
RegelungInstanzWert wfDesinfektionErfolgreich = {"Heizung_Wf%d_ThDesinfektion_Status_ZuletztErfolgreich"};
RegelungInstanzWert wfDesinfektionAbgebrochen = {"Heizung_Wf%d_ThDesinfektion_Status_ZuletztAbgebrochen"};
RegelungInstanzWert hkVorlaufMinGesperrt = {"Heizung_Heizkreis%d_Kuehlung_UnterVorlaufMin_Gesperrt"};
RegelungInstanzWert hkTaupunktGesperrt = {"Heizung_Heizkreis%d_Kuehlung_Taupunkt_NotAus_Gesperrt"};

// Tells whether a stored extreme is a real reading. Values outside this range count as not yet
// set, and the next reading replaces them.
bool Gueltig(int32_t temperatur) { return temperatur >= -7999 && temperatur <= 7999; }

// A stored -8000 would beat every real reading, so an invalid value is replaced even when the new
// one is higher: -8000 followed by 215 gives 215.
void Minimum(int16_t& gespeichert, int16_t wert) {
  if (wert < gespeichert || !Gueltig(gespeichert)) gespeichert = wert;
}
// The mirror case: an invalid 8000 gives way to 215 although 215 is smaller.
void Maximum(int16_t& gespeichert, int16_t wert) {
  if (wert > gespeichert || !Gueltig(gespeichert)) gespeichert = wert;
}

// The extremes of input n by its capability mask; true when something changed.
void Extremwerte(const Umgebung* env, int n) {
  const uint16_t maske = Tcc_GetEingangsMaske(env, static_cast<int8_t>(n));
  // Either of the two lowest kinds, temperature or remote adjuster, is tracked through the
  // sensor's temperature reading.
  if ((maske & 0x03) != 0) {
    const SensorRecord* s = Sensor_DescriptorOf(n);
    SensorTeilB* b = Sensor_TeilB(s);
    const SensorTeilRam* live = Sensor_TeilRam(s);
    // A missing part or a live status of 8 leaves the stored extremes as they are.
    if (b != nullptr && live != nullptr && live->Status != 8) {
      // Celsius and Fahrenheit extremes each follow their own live value, so no conversion
      // rounding creeps in.
      Minimum(b->MinimumWert_C, live->Wert_C);
      Minimum(b->MinimumWert_F, live->Wert_F);
      Maximum(b->MaximumWert_C, live->Wert_C);
      Maximum(b->MaximumWert_F, live->Wert_F);
    }
  }
  // The kinds do not exclude each other: a mask of 0x0d updates temperature, flow and pressure in
  // one pass.
  if ((maske & 0x04) != 0) Regelung_VolumenstromExtremwerte(n);
  if ((maske & 0x08) != 0) Regelung_DruckExtremwerte(n);
  if ((maske & 0x100) != 0) Regelung_FeuchteExtremwerte(n);
}

// Works per input in two passes: first it collects the kinds that functions read from the input,
// then it checks each kind that a running object uses. The first bad reading ends the search,
// because the result is a single bit that does not tell which sensor failed.
uint32_t SensorFehler(Umgebung* env) {
  for (int eingang = 1; eingang <= 65; ++eingang) {
    uint16_t arten = 0;
    uint16_t funktion = 0;
    uint16_t maske = 0;
    // The index i lists the functions on this input until the call reports no more. Masks 0x01 and
    // 0x04 combine to 0x05, so only bits 0 and 2 are examined below.
    for (int32_t i = 0; Tcc_GetEingangsFunktion(env, static_cast<uint8_t>(eingang), &funktion, &maske, i); ++i)
      arten |= maske;
    for (int bit = 0; bit < 16; ++bit) {
      const uint16_t art = static_cast<uint16_t>(1u << bit);
      if ((arten & art) == 0) continue;
      // Only functions of objects that run count: a created but unconfirmed
      // object (flag bit 0) does not process its inputs.
      bool laeuft = false;
      BlockKontext besitzer;
      for (int32_t i = 0;
           Tcc_GetEingangsFunktionUndBlock(env, static_cast<uint8_t>(eingang), art, &funktion, &besitzer, i); ++i) {
        if (besitzer.objekt != 0 && (besitzer.flags & TCC_BLOCKOBJEKT_NICHT_VERARBEITEN) == 0) laeuft = true;
      }
      // A kind that is used only by objects that do not run raises no fault, even with no sensor
      // connected.
      if (!laeuft) continue;
      uint8_t status = 0;
      Tcc_LeseEingang(env, static_cast<int8_t>(eingang), art, &status);
      if (status != TCC_STATUS_GUELTIG) return MELDUNG_SENSOR;
    }
  }
  return 0;
}

// The heating relay functions' activation mode and manual mode by value id,
// looked up by name once: the summary runs in every control cycle.
struct RelaisFunktionIds {
  // An id of 0 in either field makes Handbetrieb pass over that function.
  ValueId modus;
  ValueId hand;
};
constexpr int kRelaisFunktionen = 6;

const RelaisFunktionIds* HeizungsRelaisFunktionIds() {
  static RelaisFunktionIds ids[kRelaisFunktionen];
  static bool gesucht = false;
  // The flag is set after the first search whatever it found, so a name without an id is not
  // looked up again until restart.
  if (!gesucht) {
    static constexpr const char* kNamen[kRelaisFunktionen] = {
        "Heizung_RelaisAnforderung1", "Heizung_RelaisAnforderung2", "Heizung_RelaisPumpe1",
        "Heizung_RelaisPumpe2",       "Heizung_RelaisVentil1",      "Heizung_RelaisVentil2"};
    for (int i = 0; i < kRelaisFunktionen; ++i) {
      // The longest name built here, Heizung_RelaisAnforderung1_Aktiviert_Modus, needs 43 bytes
      // with its terminator. Longer entries in kNamen must still fit, as snprintf would cut them
      // and the lookup would search for a wrong name.
      char name[80];
      std::snprintf(name, sizeof name, "%s_Aktiviert_Modus", kNamen[i]);
      ids[i].modus = Values_FindIdByName(name);
      std::snprintf(name, sizeof name, "%s_Handbetrieb", kNamen[i]);
      ids[i].hand = Values_FindIdByName(name);
    }
    gesucht = true;
  }
  return ids;
}

// Manual-mode summary: 2 when a channel is switched off by hand, 1 when one
// runs in another mode than automatic, else 0.
int Handbetrieb(Umgebung* env) {
  int m = 0;
  // Folds one channel's mode into the summary: 0 is off, 2 is automatic, anything else is another
  // manual mode. Off always wins and is never lowered again, so modes 2, 3, 0, 3 take m through 0,
  // 1, 2, 2.
  auto zaehle = [&m](int32_t handbetrieb) {
    if (handbetrieb == 0) m = 2;
    else if (handbetrieb != 2 && m == 0) m = 1;
  };
  for (int r = 1; r <= 45; ++r) {
    const RelaisRecord* rec = Relais_DescriptorOf(r);
    // Relays of type 7, and those with status 6 in the next check, do not take part in the
    // summary.
    if (rec == nullptr || Tcc_GetRelaisTyp(env, static_cast<int8_t>(r)) == 7) continue;
    if (Relais_TeilRam(rec)->Status == 6) continue;
    zaehle(Relais_TeilA(rec)->Handbetrieb);
  }
  const RelaisFunktionIds* funktionen = HeizungsRelaisFunktionIds();
  for (int i = 0; i < kRelaisFunktionen; ++i) {
    const ValueId modus = funktionen[i].modus;
    // A relay function whose activation mode is 0 is not in use, so its manual mode must not
    // affect the LED.
    if (modus == 0 || Values_GetById(modus) == 0) continue;
    const ValueId hand = funktionen[i].hand;
    if (hand != 0) zaehle(Values_GetById(hand));
  }
  // The signal outputs pass the same two filters as the relays.
  for (int o = 1; o <= 4; ++o) {
    const AusgangRecord* rec = Ausgang_DescriptorOf(o);
    if (rec == nullptr || Tcc_GetAusgangsTyp(env, static_cast<int8_t>(o)) == 7) continue;
    if (Ausgang_TeilRam(rec)->Status == 6) continue;
    zaehle(Ausgang_TeilA(rec)->Handbetrieb);
  }
  return m;
}

}  // namespace

// Keeps a time mark in urlaubZeit and compares its day number with today's. The first call only
// sets the mark, later ones subtract the days in between.
void Regelung_Urlaubsfunktion(Umgebung* env) {
  const uint32_t jetzt = env->systemdatum;
  if (Regelung_Lese(urlaubZeitGueltig) == 0) {
    // The first mark is written at once, so the count survives a power cut.
    Regelung_Schreibe(urlaubZeit, static_cast<int32_t>(jetzt), true);
    // Set after the mark, so the flag does not vouch for a mark that has not been written yet.
    Regelung_Schreibe(urlaubZeitGueltig, 1, false);
    Regelung_BlockBGeaendert(false);
    return;
  }
  // Only a clock that read valid counts: a lost clock neither counts nor
  // moves the mark, so the days it missed are counted once it is back.
  if ((App_GetFlags() & APP_FLAG_CLOCK_VALID) == 0) return;
  const uint32_t zuletzt = static_cast<uint32_t>(Regelung_Lese(urlaubZeit));
  // Calendar days are compared, not elapsed time: a mark at 86399 and a clock at 86400 are one
  // second apart but count as one day.
  if (jetzt / kTag > zuletzt / kTag) {
    // Every day passed since the last count, also while switched off. The
    // count and its mark are written at once, together, so a power cut can
    // neither lose a counted day nor count one twice.
    const uint32_t tage = static_cast<uint32_t>(Regelung_Lese(urlaubTage)) & 0xFF;
    const uint32_t vergangen = jetzt / kTag - zuletzt / kTag;
    Regelung_Schreibe(urlaubZeit, static_cast<int32_t>(jetzt), true);
    // With 5 days left, 2 passed days leave 3, while 7 passed days give 0 instead of wrapping the
    // unsigned difference. At 0 days only the mark moves, so a holiday entered later is not
    // charged for days before it.
    if (tage != 0) Regelung_Schreibe(urlaubTage, static_cast<int32_t>(vergangen >= tage ? 0 : tage - vergangen), false);
    Regelung_BlockBGeaendert(false);
    return;
  }
  // Within the day, and after a clock set back, the mark only follows the
  // clock (a clock set back never counts).
  if (jetzt != zuletzt) Regelung_Schreibe(urlaubZeit, static_cast<int32_t>(jetzt), true);
}

// Updates the extremes of all inputs, then credits each running relay and the controller with one
// second.
int Regelung_Statistik(Umgebung* env) {
  for (int n = 1; n <= 65; ++n) Extremwerte(env, n);
  for (int r = 1; r <= 45; ++r) {
    const RelaisRecord* rec = Relais_DescriptorOf(r);
    if (rec == nullptr) continue;
    // A relay counts as running only while its output is above 0.
    if (!Tcc_IstRelaisAktiv(env, static_cast<int8_t>(r)) || Relais_TeilRam(rec)->Wert <= 0) continue;
    Regelung_ZaehleBetriebssekunde(r);
  }
  const uint32_t s = static_cast<uint32_t>(Regelung_Lese(betriebssekunden)) + 1u;
  // The counter runs from 0 to 863999999 and then restarts at 0, which is after 10000 days of
  // 86400 seconds. This also keeps it within the signed 32-bit value it is stored as.
  Regelung_Schreibe(betriebssekunden, static_cast<int32_t>(s > 863999999u ? 0u : s), true);
  Regelung_BlockBGeaendert(true);
  return 0;
}

// Sorts each matching heating function into successful or aborted, remembers the latest date and
// number of both groups, and writes seven summary values. Returns 1 if at least one function was
// aborted, else 0.
int32_t Regelung_DesinfektionStatus() {
  int32_t anzahl = 0;
  uint32_t erfolgreich = 0;
  uint32_t abgebrochen = 0;
  uint32_t erfolgreichZeit = 0;
  uint32_t abgebrochenZeit = 0;
  int32_t erfolgreichNr = 0;
  int32_t abgebrochenNr = 0;
  for (int n = 1; n <= 16; ++n) {
    if (Regelung_LeseInstanz(wfType, n) != 1) continue;
    if (Regelung_LeseInstanz(wfNeueFunktion, n) != 0) continue;
    // Counted before the number is checked, so a function with a number outside 1 to 16 appears in
    // the count but in neither mask.
    ++anzahl;
    const int32_t nr = Regelung_LeseInstanz(wfNr, n);
    if (nr < 1 || nr > 16) continue;  // the masks hold numbers 1..16
    // The bit follows the function's own number, not the instance n: number 3 sets 0x04 wherever
    // it is stored.
    const uint32_t bit = 1u << (nr - 1);
    const uint32_t datum = static_cast<uint32_t>(Regelung_LeseInstanz(wfDesinfektionDatum, n));
    // Success needs an event counter above or below 0 as well as the success flag, and it takes
    // precedence: a function counts as aborted only if this test fails.
    if (Regelung_LeseInstanz(wfDesinfektionZaehler, n) != 0 &&
        Regelung_LeseInstanz(wfDesinfektionErfolgreich, n) != 0) {
      erfolgreich |= bit;
      // With equal dates the later instance wins. The equality also lets a date of 0 record its
      // number, as the search starts at 0.
      if (datum >= erfolgreichZeit) {
        erfolgreichZeit = datum;
        erfolgreichNr = nr;
      }
    } else if (Regelung_LeseInstanz(wfDesinfektionAbgebrochen, n) != 0) {
      abgebrochen |= bit;
      if (datum >= abgebrochenZeit) {
        abgebrochenZeit = datum;
        abgebrochenNr = nr;
      }
    }
  }
  // Written on every call, zeros included, so results of functions that were removed do not linger
  // in the summary.
  Regelung_Schreibe(desinfektionAnzahl, anzahl, false);
  Regelung_Schreibe(desinfektionErfolgreichMaske, static_cast<int32_t>(erfolgreich), false);
  Regelung_Schreibe(desinfektionErfolgreichZeit, static_cast<int32_t>(erfolgreichZeit), false);
  Regelung_Schreibe(desinfektionErfolgreichNr, erfolgreichNr, false);
  Regelung_Schreibe(desinfektionAbgebrochenMaske, static_cast<int32_t>(abgebrochen), false);
  Regelung_Schreibe(desinfektionAbgebrochenZeit, static_cast<int32_t>(abgebrochenZeit), false);
  Regelung_Schreibe(desinfektionAbgebrochenNr, abgebrochenNr, false);
  return abgebrochen != 0 ? 1 : 0;
}

// Collects current and unacknowledged messages separately for errors and warnings, applies the
// suppression, publishes the four masks and then sets the LED.
int Regelung_Meldungen(Umgebung* env) {
  const bool unterdrueckt = Regelung_Lese(messeModusFehlerunterdrueckung) != 0;
  uint32_t fehler = 0, warnungen = 0, offeneFehler = 0, offeneWarnungen = 0;
  for (int i = 0; i < 11; ++i) {
    SolarMeldung& m = solarMeldungen[i];
    int32_t flag = (Regelung_Lese(m.vorhanden) != 0 ? 0x01 : 0) | (Regelung_Lese(m.merker) != 0 ? 0x02 : 0);
    // Suppression clears the stored flags and not just this cycle's copy, so old solar messages do
    // not come back when it is switched off.
    if (unterdrueckt && flag != 0) {
      flag = 0;
      Regelung_Schreibe(m.vorhanden, 0, true);
      Regelung_Schreibe(m.merker, 0, true);
    }
    const uint32_t bit = 1u << i;
    // The conditional selects the mask variable itself, which |= then changes. Entry 2 is a
    // warning, so it sets 0x04 in warnungen, while entry 0 sets 0x01 in fehler.
    if ((flag & 0x01) != 0) (solarMeldungen[i].fehler ? fehler : warnungen) |= bit;
    if ((flag & 0x02) != 0) (solarMeldungen[i].fehler ? offeneFehler : offeneWarnungen) |= bit;
  }
  for (RegelungWert& w : sdKarteFehler) {
    if (Regelung_Lese(w) != 0) {
      warnungen |= MELDUNG_SDKARTE;
      offeneWarnungen |= MELDUNG_SDKARTE;
    }
  }
  // The twin pump fault is an error, current and unacknowledged alike.
  if (Regelung_Lese(zwillingspumpeFehler) != 0) {
    fehler |= MELDUNG_ZWILLINGSPUMPE;
    offeneFehler |= MELDUNG_ZWILLINGSPUMPE;
  }
  // The seven heating circuits share these two bits, so the masks show that a circuit is locked
  // but not which one.
  for (int k = 1; k <= 7; ++k) {
    if (Regelung_LeseInstanz(hkVorlaufMinGesperrt, k) != 0) {
      fehler |= MELDUNG_VORLAUF_MIN;
      offeneFehler |= MELDUNG_VORLAUF_MIN;
    }
    if (Regelung_LeseInstanz(hkTaupunktGesperrt, k) != 0) {
      fehler |= MELDUNG_TAUPUNKT;
      offeneFehler |= MELDUNG_TAUPUNKT;
    }
  }
  // The call also writes the disinfection summary, so it has to run even when the messages are
  // zeroed further down.
  if ((Regelung_DesinfektionStatus() & 0xFF) != 0) {
    warnungen |= MELDUNG_DESINFEKTION;
    offeneWarnungen |= MELDUNG_DESINFEKTION;
  }
  // A sensor fault enters only the current errors, without a matching unacknowledged bit.
  fehler |= SensorFehler(env);
  // Either source is enough for the bit. The open channels of the scheme are looked up only when
  // the set-up reports no error.
  if (Anlage_GetKonfigurationsFehler() != 0 || Presets_OffeneKanaele(Values_GetById(ValueId_Schema)) != 0) {
    fehler |= MELDUNG_KONFIGURATION;
    offeneFehler |= MELDUNG_KONFIGURATION;
  }

  // Must come after all sources and before the masks are written: suppression or an unfinished
  // commissioning then also keeps the errors from reaching the LED choice below.
  if (unterdrueckt || Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) == 0)
    fehler = warnungen = offeneFehler = offeneWarnungen = 0;
  Regelung_Schreibe(aktuelleFehler, static_cast<int32_t>(fehler), false);
  Regelung_Schreibe(aktuelleWarnungen, static_cast<int32_t>(warnungen), false);
  Regelung_Schreibe(unquittierteFehler, static_cast<int32_t>(offeneFehler), false);
  Regelung_Schreibe(unquittierteWarnungen, static_cast<int32_t>(offeneWarnungen), false);

  const int m = Handbetrieb(env);
  int muster;
  // The branches are in order of priority: error, screed drying fault, manual mode, chimney sweep,
  // normal. Warnings do not change the LED.
  if (fehler != 0) {
    muster = LED_FEHLER;
  } else if (Regelung_Lese(estrichAktiviert) != 0 && Regelung_Lese(estrichFehler) != 0) {
    muster = LED_ESTRICH_FEHLER;
  } else if (m == 0) {
    // The timer is read as a signed 16-bit number, so 0xFFFF is -1 and counts as not running.
    // Screed drying that is active without a fault shows the manual-mode pattern, even with no
    // channel in manual mode.
    if (static_cast<int16_t>(Regelung_Lese(schornsteinfegerTimer)) > 0) muster = LED_SCHORNSTEINFEGER;
    else if (Regelung_Lese(estrichAktiviert) == 0) muster = LED_NORMAL;
    else muster = LED_HANDBETRIEB;
  } else {
    // Both summary values, 1 and 2, show the same pattern here.
    muster = LED_HANDBETRIEB;
  }
  Regelung_SetzeLed(muster);
  return 0;
}
