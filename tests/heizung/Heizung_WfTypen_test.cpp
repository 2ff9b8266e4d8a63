// The four heating optional-function types in block group 5: each created
// through the create operation, fed readings, processed, and judged by its
// status values and the requests it leaves on its actuators. Most cycles run
// with a longer cycle time so that hours pass in a few hundred passes.
#include <gtest/gtest.h>

#include <cstdio>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/HeizungWfTestUmgebung.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfBwErwaermung.h"
#include "heizung/Heizung_WfDesinfektion.h"
#include "heizung/Heizung_WfVorerwaermung.h"
#include "heizung/Heizung_WfZirkulation.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"

namespace {

using HeizungWfTypen = heizungtest::WfFixture;

// Each temperature and band of each type reaches its frame from its own
// field, in degrees Celsius and kelvin or in Fahrenheit and Rankine by the
// unit: every other field of the slot holds another value.
TEST_F(HeizungWfTypen, EachTemperatureIsLoadedFromItsOwnFieldInEitherUnit) {
  union Rahmen {
    DesinfektionRahmen desinfektion;
    BwErwaermungRahmen bw;
    VorerwaermungRahmen vor;
    ZirkulationRahmen zirkulation;
  };
  using Setze = void (*)(HeizungWfTeilA*, int16_t, int16_t);
  using Feld = int32_t (*)(const Rahmen&);
  const struct {
    uint8_t typ;
    const char* name;
    Setze setze;
    Feld feld;
  } zeilen[] = {
#define EINHEIT(typ, c, f, feld)                                 \
  {typ, #c,                                                      \
   [](HeizungWfTeilA* a, int16_t vc, int16_t vf) {               \
     a->c = static_cast<decltype(a->c)>(vc);                     \
     a->f = static_cast<decltype(a->f)>(vf);                     \
   },                                                            \
   [](const Rahmen& r) { return static_cast<int32_t>(r.feld); }}
      EINHEIT(HEIZUNG_WF_THDESINFEKTION, ThDesinfektion_TUeberwachung_C, ThDesinfektion_TUeberwachung_F,
              desinfektion.tUeberwachung),
      EINHEIT(HEIZUNG_WF_THDESINFEKTION, ThDesinfektion_dTEin_K, ThDesinfektion_dTEin_R, desinfektion.dTEin),
      EINHEIT(HEIZUNG_WF_THDESINFEKTION, ThDesinfektion_dTAus_K, ThDesinfektion_dTAus_R, desinfektion.dTAus),
      EINHEIT(HEIZUNG_WF_THBWERWAERMUNG, ThBwErwaermung_TEin_C, ThBwErwaermung_TEin_F, bw.tEin),
      EINHEIT(HEIZUNG_WF_THBWERWAERMUNG, ThBwErwaermung_TAus_C, ThBwErwaermung_TAus_F, bw.tAus),
      EINHEIT(HEIZUNG_WF_BWVORERWAERMUNG, BwVorerwaermung_TMax_C, BwVorerwaermung_TMax_F, vor.tMax),
      EINHEIT(HEIZUNG_WF_BWVORERWAERMUNG, BwVorerwaermung_dTMax_K, BwVorerwaermung_dTMax_R, vor.dTMax),
      EINHEIT(HEIZUNG_WF_BWVORERWAERMUNG, BwVorerwaermung_dTEin_K, BwVorerwaermung_dTEin_R, vor.dTEin),
      EINHEIT(HEIZUNG_WF_BWVORERWAERMUNG, BwVorerwaermung_dTAus_K, BwVorerwaermung_dTAus_R, vor.dTAus),
      EINHEIT(HEIZUNG_WF_ZIRKULATION, Zirkulation_TEin_C, Zirkulation_TEin_F, zirkulation.tEin),
      EINHEIT(HEIZUNG_WF_ZIRKULATION, Zirkulation_TAus_C, Zirkulation_TAus_F, zirkulation.tAus),
#undef EINHEIT
  };
  int slot[HEIZUNG_WF_TYPEN + 1] = {};
  for (const uint8_t typ : {HEIZUNG_WF_THDESINFEKTION, HEIZUNG_WF_THBWERWAERMUNG, HEIZUNG_WF_BWVORERWAERMUNG,
                            HEIZUNG_WF_ZIRKULATION}) {
    slot[typ] = Neu(typ);
    ASSERT_GE(slot[typ], 1) << static_cast<int>(typ);
  }
  for (const auto& z : zeilen) {
    SCOPED_TRACE(z.name);
    const int n = slot[z.typ];
    BlockKontext k{};
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZUNG_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
    ASSERT_EQ(k.klasse, z.typ);
    auto lade = [&](bool fahrenheit) {
      env->temperaturEinheit = fahrenheit ? 1 : 0;
      Rahmen r{};
      Tcc_LadeParameter(env, &k, &r);
      env->temperaturEinheit = 0;
      return z.feld(r);
    };
    z.setze(P(n), 61, 112);
    EXPECT_EQ(lade(false), 61);
    EXPECT_EQ(lade(true), 112);
    z.setze(P(n), 3, 4);
  }
}

// ---- thermal disinfection --------------------------------------------------------------

struct Desinfektion : HeizungWfTypen {
  int n = 0;
  void SetUp() override {
    HeizungWfTypen::SetUp();
    n = Neu(HEIZUNG_WF_THDESINFEKTION);
    P(n)->Sensor1_Nr = 3;
    P(n)->Optionen2 = HeizungWf_ThDesinfektion_OUmwaelzung_Bit;
    P(n)->ThDesinfektion_dtUeberwachung = 1;  // one hour
    P(n)->ThDesinfektion_dtDauer = 1;         // six minutes
    Neuaufbau();
    MitRelais(&P(n)->Relais2_Nr, P(n)->Relais2_Funktion);
    Neuaufbau();
    env->zykluszeit = 60;
    env->systemdatum = 800000000;
    env->systemzeit = 720;
  }
  int32_t Anforderung() { return Wert(P(n)->NhRelais1_Funktion); }
  int32_t Pumpe() { return Wert(P(n)->Relais2_Funktion); }
  uint8_t Meldungen() { return L(n)->Meldungen; }
};

TEST_F(Desinfektion, HotWaterSucceedsWithoutHeatingAndMonitorsAgainWhenItCools) {
  Temperatur(3, 650);
  int aktiv = 0;
  int erfolg = 0;  // the cycle of the success
  for (int i = 1; i <= 10; ++i) {
    Zyklus();
    aktiv += L(n)->Status == 10 || Anforderung() != 0 || Pumpe() != 0;
    if (erfolg == 0 && L(n)->ThDesinfektion_Status_Ereignis_Zaehler != 0) erfolg = i;
  }
  EXPECT_EQ(aktiv, 0);
  // Monitoring starts in the first cycle; more than six minutes hot after it.
  EXPECT_EQ(erfolg, 8);
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 1);
  EXPECT_NE(Meldungen() & HeizungWf_ThDesinfektion_Status_ZuletztErfolgreich_Bit, 0);
  EXPECT_EQ(Meldungen() & HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Bit, 0);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Datum, 800000000u);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Uhrzeit, 720);
  // Cooled below the monitoring temperature: a full interval of monitoring.
  Temperatur(3, 590);
  Zyklus();
  EXPECT_EQ(L(n)->Status_Phase, 20);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 60);
  // A part of a minute left counts as a minute.
  env->zykluszeit = 30;
  Zyklus();
  EXPECT_EQ(L(n)->Status_PhaseTimer, 60);
  env->zykluszeit = 60;
  // Hot again for longer than the heating period: a second success in a row.
  Temperatur(3, 610);
  Zyklus(8);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 2);
}

// Switched off, or cooled below the temperature for a cycle, while the water
// was hot, the function forgets the hot time: it needs the whole heating
// period again (switched on again, after a cycle that starts monitoring).
// Switched off and on again, the monitoring starts a full interval afresh.
TEST_F(Desinfektion, SwitchedOffAndOnMonitorsAFullIntervalAgain) {
  Temperatur(3, 590);
  Zyklus();
  const uint16_t voll = L(n)->Status_PhaseTimer;
  EXPECT_EQ(L(n)->Status_Phase, 20);
  Zyklus(20);
  EXPECT_LT(L(n)->Status_PhaseTimer, voll);
  for (const int an : {0, 1}) {
    P(n)->Aktiviert_Modus = static_cast<int8_t>(an);
    Zyklus();
  }
  EXPECT_EQ(L(n)->Status_Phase, 20);
  EXPECT_EQ(L(n)->Status_PhaseTimer, voll);
  // The hot time counted before switching off counts no more: the six
  // minutes are passed only in the seventh hot cycle after switching on.
  Temperatur(3, 650);
  Zyklus(4);
  for (const int an : {0, 1}) {
    P(n)->Aktiviert_Modus = static_cast<int8_t>(an);
    Zyklus();
  }
  Zyklus(6);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 0);
  Zyklus();
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 1);
}

TEST_F(Desinfektion, AnInterruptionCountsTheHotTimeAfresh) {
  for (const bool abgeschaltet : {true, false}) {
    SCOPED_TRACE(abgeschaltet);
    const uint16_t vorher = L(n)->ThDesinfektion_Status_Ereignis_Zaehler;
    Temperatur(3, 650);
    Zyklus(5);
    if (abgeschaltet)
      P(n)->Aktiviert_Modus = 0;
    else
      Temperatur(3, 590);
    Zyklus();
    EXPECT_EQ(L(n)->Status, abgeschaltet ? 6 : 9);
    P(n)->Aktiviert_Modus = 1;
    Temperatur(3, 650);
    int erfolg = 0;
    for (int i = 1; i <= 10 && erfolg == 0; ++i) {
      Zyklus();
      if (L(n)->ThDesinfektion_Status_Ereignis_Zaehler != vorher) erfolg = i;
    }
    EXPECT_EQ(erfolg, abgeschaltet ? 8 : 7);
    // Cooled after the success: monitoring again.
    Temperatur(3, 590);
    Zyklus();
  }
}

TEST_F(Desinfektion, HeatsWhenColdAndADropRestartsTheHeatingPeriod) {
  Temperatur(3, 500);
  Zyklus(59);
  EXPECT_EQ(L(n)->Status_Phase, 20);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 1);
  EXPECT_EQ(Anforderung(), 0);
  Zyklus();
  // The interval is over: disinfecting, heat asked, the pump runs.
  EXPECT_EQ(L(n)->Status, 10);
  EXPECT_EQ(L(n)->Status_Phase, 21);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 6);
  EXPECT_EQ(Anforderung(), 100);
  EXPECT_EQ(Pumpe(), 100);
  // Up to 5.0 K above the monitoring temperature the heat is wanted; from
  // there the request stops, the disinfection runs on.
  const struct {
    int t, anforderung, phasenTimer;
  } schritte[] = {{610, 100, 5}, {640, 100, 4}, {650, 0, 3}, {630, 0, 2}, {620, 100, 1},
                  // The water dropped below 60.0: the heating period starts again.
                  {590, 100, 6}, {600, 100, 5}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.t);
    Temperatur(3, s.t);
    Zyklus();
    EXPECT_EQ(L(n)->Status, 10);
    EXPECT_EQ(Anforderung(), s.anforderung);
    EXPECT_EQ(L(n)->Status_PhaseTimer, s.phasenTimer);
  }
  // Done only once the heating period is passed.
  Zyklus(5);
  EXPECT_EQ(L(n)->Status, 10);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 0);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(Anforderung(), 0);
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 1);
}

// A run broken off by an unreadable sensor or by the option switched off
// for a cycle starts its cancel time afresh when it runs again.
TEST_F(Desinfektion, AnInterruptedRunStartsItsCancelTimeAfresh) {
  P(n)->ThDesinfektion_dtDauer = 10;
  P(n)->ThDesinfektion_dtAbbruch = 15;  // an hour and a half
  for (const bool optionAus : {false, true}) {
    SCOPED_TRACE(optionAus);
    P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_ThDesinfektion_OAbbruch_Bit);
    Temperatur(3, 500);
    for (int i = 0; i < 200 && L(n)->Status_Phase != 21; ++i) Zyklus();
    Zyklus(5);
    ASSERT_EQ(L(n)->Status_Phase, 21);
    ASSERT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, 5100u);
    if (optionAus) {
      P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 & ~HeizungWf_ThDesinfektion_OAbbruch_Bit);
      Zyklus(2);
      P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_ThDesinfektion_OAbbruch_Bit);
    } else {
      Temperatur(3, 500, 1);
      Zyklus();
      Temperatur(3, 500);
    }
    for (int i = 0; i < 200 && L(n)->Status_Phase != 21; ++i) Zyklus();
    ASSERT_EQ(L(n)->Status_Phase, 21);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, 5400u);
  }
}

TEST_F(Desinfektion, CancelsAfterItsCancelTimeAndCountsCancellationsInARow) {
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_ThDesinfektion_OAbbruch_Bit);
  P(n)->ThDesinfektion_dtDauer = 10;
  P(n)->ThDesinfektion_dtAbbruch = 15;  // an hour and a half
  Temperatur(3, 500);
  for (int runde = 1; runde <= 2; ++runde) {
    SCOPED_TRACE(runde);
    Zyklus(60);
    EXPECT_EQ(L(n)->Status_Phase, 21);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, 5400u);
    Zyklus(5);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, 5100u);
    Zyklus(84);
    EXPECT_EQ(L(n)->Status_Phase, 21);
    Zyklus();
    // Given up: monitoring again, the message raised, heat no longer asked.
    EXPECT_EQ(L(n)->Status_Phase, 20);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, 0u);
    EXPECT_EQ(Anforderung(), 0);
    EXPECT_NE(Meldungen() & HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Bit, 0);
    EXPECT_NE(Meldungen() & HeizungWf_ThDesinfektion_Status_ZuletztAbgebrochen_Bit, 0);
    EXPECT_EQ(Meldungen() & HeizungWf_ThDesinfektion_Status_ZuletztErfolgreich_Bit, 0);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, runde);
  }
  L(n)->Meldungen = static_cast<uint8_t>(L(n)->Meldungen | HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Ruecksetzen_Bit);
  Zyklus();
  EXPECT_EQ(Meldungen() & (HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Bit |
                           HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Ruecksetzen_Bit),
            0);
  EXPECT_NE(Meldungen() & HeizungWf_ThDesinfektion_Status_ZuletztAbgebrochen_Bit, 0);
  // A success after cancellations starts its own count.
  Temperatur(3, 650);
  Zyklus(130);
  EXPECT_NE(Meldungen() & HeizungWf_ThDesinfektion_Status_ZuletztErfolgreich_Bit, 0);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 1);
}

TEST_F(Desinfektion, ASensorFaultStartsAgainFromMonitoring) {
  Temperatur(3, 500);
  Zyklus(61);
  ASSERT_EQ(L(n)->Status_Phase, 21);
  Temperatur(3, 500, 1);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 8);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  EXPECT_EQ(Anforderung(), 0);
  EXPECT_EQ(Pumpe(), 0);
  Temperatur(3, 500);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Phase, 20);
}

TEST_F(Desinfektion, WaitsForTheMinuteOfItsStartTime) {
  P(n)->Optionen2 = static_cast<uint8_t>(P(n)->Optionen2 | HeizungWf_ThDesinfektion_OStartzeit_Bit);
  P(n)->ThDesinfektion_tStartzeit = 600;
  env->systemzeit = 540;
  Temperatur(3, 500);
  Zyklus(62);
  // Waiting shows no phase and asks nothing.
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  EXPECT_EQ(Anforderung(), 0);
  env->systemzeit = 599;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 9);
  env->systemzeit = 600;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 10);
  EXPECT_EQ(Anforderung(), 100);
  env->systemzeit = 601;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 10);
}

// What the status page shows in each phase, one cycle from a phase held in
// the instance data: the status, the phase text with its minutes left and
// the seconds to the cancel, and the requests. The monitoring interval is an
// hour, the heating period six minutes, the cancel time two hours.
TEST_F(Desinfektion, EachPhaseShowsItsStatusPhaseAndTimers) {
  const struct {
    const char* fall;
    uint8_t phase;
    uint32_t phasenTimer, abbruchTimer;
    int t;
    int8_t sensorStatus;
    bool startzeit;
    int status, anzeigePhase, minuten;
    uint32_t abbruchSekunden;
    int anforderung, pumpe;
  } faelle[] = {
      {"unknown phase: start", 7, 0, 0, 500, 7, false, 9, 20, 0, 0, 0, 0},
      {"start: monitoring at once", DESINFEKTION_START, 0, 0, 500, 7, false, 9, 20, 59, 0, 0, 0},
      {"monitoring", DESINFEKTION_UEBERWACHUNG, 1800, 0, 500, 7, false, 9, 20, 29, 0, 0, 0},
      {"waiting for the start time", DESINFEKTION_STARTZEIT, 0, 0, 500, 7, true, 9, 0, 0, 0, 0, 0},
      {"disinfecting", DESINFEKTION_LAEUFT, 120, 600, 610, 7, false, 10, 21, 3, 6540, 100, 100},
      {"disinfecting, no more heat", DESINFEKTION_LAEUFT, 120, 600, 660, 7, false, 10, 21, 3, 6540, 0, 100},
      {"done", DESINFEKTION_FERTIG, 0, 0, 650, 7, false, 9, 0, 0, 0, 0, 0},
      {"cancelled", DESINFEKTION_LAEUFT, 120, 7140, 610, 7, false, 9, 20, 60, 0, 0, 0},
      {"sensor fault", DESINFEKTION_LAEUFT, 120, 600, 610, 1, false, 8, 0, 0, 0, 0, 0},
  };
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_ThDesinfektion_OAbbruch_Bit);
  Temperatur(3, 500);
  Zyklus();
  auto* d = reinterpret_cast<DesinfektionDaten*>(Heizung_GetWf(n)->daten);
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    P(n)->Optionen2 = static_cast<uint8_t>(
        HeizungWf_ThDesinfektion_OUmwaelzung_Bit | (f.startzeit ? HeizungWf_ThDesinfektion_OStartzeit_Bit : 0));
    d->phase = f.phase;
    d->phasenTimer = f.phasenTimer;
    d->abbruchTimer = f.abbruchTimer;
    d->zeitDarueber = 0;
    d->waerme = 0;
    Temperatur(3, f.t, f.sensorStatus);
    Zyklus();
    EXPECT_EQ(L(n)->Status, f.status);
    EXPECT_EQ(L(n)->Status_Phase, f.anzeigePhase);
    EXPECT_EQ(L(n)->Status_PhaseTimer, f.minuten);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, f.abbruchSekunden);
    EXPECT_EQ(Anforderung(), f.anforderung);
    EXPECT_EQ(Pumpe(), f.pumpe);
  }
  EXPECT_NE(Meldungen() & HeizungWf_ThDesinfektion_Status_MeldungAbbruch_Bit, 0);
}

TEST_F(Desinfektion, SwitchedOffByHolidayShowsItsReason) {
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_OUrlaubAus_Bit);
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 5);
  Temperatur(3, 500);
  Zyklus(70);
  EXPECT_EQ(L(n)->Status, 6);
  EXPECT_EQ(L(n)->Status_Anzeige, 13);
  EXPECT_EQ(Anforderung(), 0);
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  Zyklus();
  EXPECT_EQ(L(n)->Status_Anzeige, 0);
  EXPECT_EQ(L(n)->Status_Phase, 20);
}

// ---- thermal hot-water heating ---------------------------------------------------------

struct BwErwaermung : HeizungWfTypen {
  int n = 0;
  void SetUp() override {
    HeizungWfTypen::SetUp();
    n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
    P(n)->Sensor1_Nr = 3;
    Neuaufbau();
  }
  int32_t Anforderung() { return Wert(P(n)->NhRelais1_Funktion); }
  int32_t Pumpe() { return Wert(P(n)->Relais2_Funktion); }
  // The loading pump on its relay with a run-on of 2, cycles of 10 s.
  void MitLadepumpeUndNachlauf() {
    P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OLadepumpe_Bit | HeizungWf_ThBwErwaermung_ONachlaufzeit_Bit;
    P(n)->ThBwErwaermung_Nachlaufzeit = 2;
    Neuaufbau();
    MitRelais(&P(n)->Relais2_Nr, P(n)->Relais2_Funktion);
    Neuaufbau();
    env->zykluszeit = 10;
  }
};

TEST_F(BwErwaermung, TwoSensorsSwitchOnlyTogether) {
  P(n)->Optionen2 = HeizungWf_ThBwErwaermung_Modus_Bit;
  P(n)->Sensor2_Nr = 4;
  Neuaufbau();
  // On at or below 40.0, off at or above 45.0.
  // A fault of either sensor drops the demand.
  const struct {
    int t1, t2;
    int8_t status1, status2;
    int anforderung, status;
  } schritte[] = {{420, 420, 7, 7, 0, 9},   {390, 420, 7, 7, 0, 9},   {390, 400, 7, 7, 100, 10},
                  {460, 430, 7, 7, 100, 10}, {440, 460, 7, 7, 0, 9},  {420, 390, 7, 7, 0, 9},
                  {300, 300, 7, 1, 0, 8},   {300, 300, 7, 7, 100, 10}, {300, 300, 1, 7, 0, 8},
                  {300, 300, 7, 7, 100, 10}, {300, 300, 1, 1, 0, 8}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.t1 << "/" << s.t2 << " " << int(s.status1) << "/" << int(s.status2));
    Temperatur(3, s.t1, s.status1);
    Temperatur(4, s.t2, s.status2);
    Zyklus();
    EXPECT_EQ(Anforderung(), s.anforderung);
    EXPECT_EQ(L(n)->Status, s.status);
    EXPECT_EQ(Heizung_IsThBwErwaermungAktiv(), s.status == 10 ? 1 : 0);
  }
}

TEST_F(BwErwaermung, ThePumpRunsOnAfterHeatingAndNewDemandReturnsToHeating) {
  MitLadepumpeUndNachlauf();
  Temperatur(3, 350);
  Zyklus(7);
  EXPECT_EQ(Anforderung(), 100);
  EXPECT_EQ(Pumpe(), 100);
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtDauer, 60u);
  Temperatur(3, 450);
  Zyklus();
  // The run-on: no heat, the pump on for two minutes, still active.
  EXPECT_EQ(Anforderung(), 0);
  EXPECT_EQ(Pumpe(), 100);
  EXPECT_EQ(L(n)->Status, 10);
  EXPECT_EQ(L(n)->Status_Phase, 16);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 120);
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtDauer, 0u);
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtLetzteDauer, 60u);
  Zyklus(5);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 70);
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtLetzteDauer, 60u);  // kept past the cycle that ended it
  // Demand during the run-on heats again.
  Temperatur(3, 390);
  Zyklus();
  EXPECT_EQ(Anforderung(), 100);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  Temperatur(3, 460);
  Zyklus(12);
  EXPECT_EQ(Pumpe(), 100);
  Zyklus();
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Phase, 0);
}

// Switched off while heating or in its run-on, the function forgets its
// phase: the pump stops at once, and switched on again over a warm store it
// starts from off.
TEST_F(BwErwaermung, SwitchedOffItForgetsItsPhaseAndStartsAgainFromOff) {
  MitLadepumpeUndNachlauf();
  for (const int nachHeizen : {0, 1}) {  // cycles over a warm store before the switch-off
    SCOPED_TRACE(nachHeizen);
    Temperatur(3, 350);
    Zyklus(2);
    Temperatur(3, 460);
    Zyklus(nachHeizen);
    ASSERT_EQ(Pumpe(), 100);
    P(n)->Aktiviert_Modus = 0;
    Zyklus();
    EXPECT_EQ(Pumpe(), 0);
    EXPECT_EQ(Anforderung(), 0);
    EXPECT_EQ(L(n)->Status, 6);
    EXPECT_EQ(L(n)->Status_Phase, 0);
    P(n)->Aktiviert_Modus = 1;
    Zyklus();
    EXPECT_EQ(Pumpe(), 0);
    EXPECT_EQ(L(n)->Status, 9);
    EXPECT_EQ(L(n)->Status_Phase, 0);
  }
}

// While the week timer is off the store's demand is forgotten, of one
// sensor and of both: on again over a store within its hysteresis (on at
// 40.0, off at 45.0) nothing heats until the store is cold again.
TEST_F(BwErwaermung, TheWeekTimerOffForgetsTheDemandOfEachSensor) {
  P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));  // no switching times: always off
  for (const int zwei : {0, 1}) {
    SCOPED_TRACE(zwei);
    P(n)->Optionen2 = static_cast<uint8_t>(zwei ? HeizungWf_ThBwErwaermung_Modus_Bit : 0);
    P(n)->Sensor2_Nr = static_cast<int8_t>(zwei ? 4 : 0);
    Neuaufbau();
    const auto uhr = [&](bool an) {
      P(n)->Optionen1 = static_cast<uint8_t>(an ? P(n)->Optionen1 | HeizungWf_OSchaltuhr_Bit
                                                : P(n)->Optionen1 & ~HeizungWf_OSchaltuhr_Bit);
    };
    const struct {
      int t;
      bool uhrAus;
      int anforderung;
    } schritte[] = {{350, false, 100}, {350, true, 0}, {420, false, 0}, {390, false, 100}, {420, false, 100}};
    for (const auto& s : schritte) {
      SCOPED_TRACE(testing::Message() << s.t << (s.uhrAus ? " timer off" : ""));
      Temperatur(3, s.t);
      Temperatur(4, s.t);
      uhr(s.uhrAus);
      Zyklus();
      EXPECT_EQ(Anforderung(), s.anforderung);
    }
  }
}

// A running solid-fuel boiler of its mask blocks the heating only with its
// option, with one store sensor and with two.
TEST_F(BwErwaermung, ARunningSolidFuelBoilerBlocksItOnlyWithItsOption) {
  Anlage_WfTeilA* kessel = Anlage_WfParameter(ANLAGE_WF_ANZAHL);
  kessel->Type = ANLAGE_WF_FESTSTOFFKESSEL;
  kessel->Nr = 1;
  Anlage_WfLive(ANLAGE_WF_ANZAHL)->Status = 10;
  P(n)->FeststoffkesselMaske = 0x01;
  Temperatur(3, 350);
  Temperatur(4, 350);
  const struct {
    bool option, zwei;
    int anforderung;
  } faelle[] = {{false, false, 100}, {true, false, 0}, {false, true, 100}, {true, true, 0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.option << " " << f.zwei);
    P(n)->Optionen1 = static_cast<uint8_t>(f.option ? HeizungWf_OFeststoffkesselAus_Bit : 0);
    P(n)->Optionen2 = static_cast<uint8_t>(f.zwei ? HeizungWf_ThBwErwaermung_Modus_Bit : 0);
    P(n)->Sensor2_Nr = static_cast<int8_t>(f.zwei ? 4 : 0);
    Neuaufbau();
    Zyklus();
    EXPECT_EQ(Anforderung(), f.anforderung);
  }
  kessel->Type = 0;
  kessel->Nr = 0;
  Anlage_WfLive(ANLAGE_WF_ANZAHL)->Status = 0;
}

// Solar loading of a store of its mask blocks the heating only with its
// option; without loading the option lets it heat.
TEST_F(BwErwaermung, SolarLoadingBlocksItOnlyWithItsOption) {
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  const uint8_t geladenVorher = ls->summe[SOLAR_LS_L4];
  const uint8_t gesperrtVorher = sp->gesperrt;
  sp->gesperrt = 0;
  P(n)->SolarAus_SpeicherMaske = 0x02;
  Temperatur(3, 350);
  const struct {
    bool option;
    uint8_t geladen;
    int anforderung;
  } faelle[] = {{false, 0x02, 100}, {true, 0x02, 0}, {true, 0x00, 100}, {true, 0x01, 100}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.option << " " << int{f.geladen});
    P(n)->Optionen1 = static_cast<uint8_t>(f.option ? HeizungWf_OSolarAus_Bit : 0);
    ls->summe[SOLAR_LS_L4] = f.geladen;
    Neuaufbau();
    Zyklus();
    EXPECT_EQ(Anforderung(), f.anforderung);
  }
  ls->summe[SOLAR_LS_L4] = geladenVorher;
  sp->gesperrt = gesperrtVorher;
}

TEST_F(BwErwaermung, TheManualSwitchHeatsPastTheWeekTimerUntilTheStoreIsWarm) {
  AlsSchalter(5);
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_OSchaltuhr_Bit);
  P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OManuelleAufheizung_Bit;
  P(n)->SensorSchalter1_Nr = 5;
  // A week timer without switching times: always off.
  P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
  Neuaufbau();
  Schalter(5, true);
  Temperatur(3, 350);
  Zyklus(3);
  // The first reading of the switch is no press; the timer keeps it off.
  EXPECT_EQ(Anforderung(), 0);
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Anzeige, 11);
  Schalter(5, false);
  Zyklus();
  EXPECT_EQ(Anforderung(), 100);
  EXPECT_EQ(L(n)->Status, 10);
  Zyklus(3);
  EXPECT_EQ(Anforderung(), 100);
  // The store reached its switch-off temperature: manual heating ends, and a
  // press while it is warm does nothing.
  Temperatur(3, 450);
  Zyklus();
  EXPECT_EQ(Anforderung(), 0);
  Schalter(5, true);
  Zyklus();
  EXPECT_EQ(Anforderung(), 0);
  // An unreadable switch is a fault.
  P(n)->SensorSchalter1_Nr = 0;
  Neuaufbau();
  Zyklus();
  EXPECT_EQ(L(n)->Status, 8);
  // Readable again, closed, with the store cold: its first reading after the
  // fault is no press either.
  Temperatur(3, 350);
  P(n)->SensorSchalter1_Nr = 5;
  Neuaufbau();
  Zyklus(2);
  EXPECT_EQ(Anforderung(), 0);
  EXPECT_EQ(L(n)->Status, 9);
}

// ---- hot-water pre-heating -------------------------------------------------------------

struct Vorerwaermung : HeizungWfTypen {
  int n = 0;
  void SetUp() override {
    HeizungWfTypen::SetUp();
    AlsSchalter(5);
    n = Neu(HEIZUNG_WF_BWVORERWAERMUNG);
    P(n)->Sensor1_Nr = 3;
    P(n)->SensorDurchfluss1_Nr = 5;
    P(n)->BwVorerwaermung_Startdrehzahl = 50;
    P(n)->BwVorerwaermung_Schrittweite = 25;
    P(n)->BwVorerwaermung_dtVerzoegerung = 3;
    Neuaufbau();
    RelaisTeilA* r = Relais_TeilA(Relais_GetRecord(Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr))->RelaisNr));
    ASSERT_NE(r, nullptr);
    r->MinDrehzahl = 30;
  }
  int32_t Drehzahl() { return Wert(P(n)->Relais1_Funktion); }
};

TEST_F(Vorerwaermung, StepsTheSpeedBetweenTheMaximumAndItsBand) {
  EXPECT_NE(L(n)->SensorDurchfluss1_Funktion, 0);
  // No flow: the pump stays at 0, not at the relay's minimum.
  Temperatur(3, 500);
  Schalter(5, false);
  Zyklus();
  EXPECT_EQ(Drehzahl(), 0);
  EXPECT_EQ(L(n)->Status, 9);
  // Maximum 60.0, band 5.0 K: below 55.0 the speed rises, from 60.0 it falls,
  // one step of 25 % every third cycle.
  Schalter(5, true);
  const struct {
    int t, drehzahl;
  } schritte[] = {{500, 50}, {500, 50}, {500, 50}, {500, 75}, {500, 75}, {570, 75}, {570, 75},
                  {600, 75}, {600, 75}, {600, 50}, {600, 50}, {600, 50}, {600, 30}, {600, 30}};
  int zyklus = 0;
  for (const auto& s : schritte) {
    SCOPED_TRACE(zyklus++);
    Temperatur(3, s.t);
    Zyklus();
    EXPECT_EQ(Drehzahl(), s.drehzahl);
    EXPECT_EQ(L(n)->Status, 10);
  }
  // A step larger than the speed left still ends at the relay's minimum.
  P(n)->BwVorerwaermung_Schrittweite = 40;
  for (int i = 0; i < 3; ++i) {
    Zyklus();
    EXPECT_EQ(Drehzahl(), 30) << i;
  }
  P(n)->BwVorerwaermung_Schrittweite = 25;
  // The tap closed: off; the next draw starts again at the start speed.
  Schalter(5, false);
  Zyklus();
  EXPECT_EQ(Drehzahl(), 0);
  Schalter(5, true);
  Zyklus();
  EXPECT_EQ(Drehzahl(), 50);
  // Exactly at the band's lower end the speed still rises.
  Temperatur(3, 550);
  Zyklus(3);
  EXPECT_EQ(Drehzahl(), 75);
  // A sensor fault stops the pump at once.
  Temperatur(3, 500, 1);
  Zyklus();
  EXPECT_EQ(Drehzahl(), 0);
  EXPECT_EQ(L(n)->Status, 8);
  // With a relay minimum of 1 % the speed steps down to 1 % and runs there.
  Relais_TeilA(Relais_GetRecord(Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr))->RelaisNr))->MinDrehzahl = 1;
  Temperatur(3, 600);
  const int stufen[] = {50, 50, 50, 25, 25, 25, 1, 1, 1, 1};
  for (const int drehzahl : stufen) {
    Zyklus();
    EXPECT_EQ(Drehzahl(), drehzahl);
    EXPECT_EQ(L(n)->Status, 10);
  }
  // A start speed below the relay's minimum starts at the minimum.
  Relais_TeilA(Relais_GetRecord(Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr))->RelaisNr))->MinDrehzahl = 80;
  Schalter(5, false);
  Zyklus();
  Schalter(5, true);
  Zyklus();
  EXPECT_EQ(Drehzahl(), 80);
}

// Switched off while running the pump stops and shows why; switched on
// again it starts from its start speed.
TEST_F(Vorerwaermung, SwitchedOffItStopsAndStartsAgainFromItsStartSpeed) {
  Schalter(5, true);
  Temperatur(3, 500);
  Zyklus(4);
  ASSERT_EQ(Drehzahl(), 75);
  P(n)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Drehzahl(), 0);
  EXPECT_EQ(L(n)->Status, 6);
  EXPECT_EQ(L(n)->Status_Anzeige, HEIZUNG_WF_GRUND_DEAKTIVIERT);
  P(n)->Aktiviert_Modus = 1;
  Zyklus();
  EXPECT_EQ(Drehzahl(), 50);
  EXPECT_EQ(L(n)->Status, 10);
  EXPECT_EQ(L(n)->Status_Anzeige, HEIZUNG_WF_GRUND_KEINER);
}

// A start speed written past its limits, as the host's value export can,
// starts the pump at 100 % and no higher.
TEST_F(Vorerwaermung, AStartSpeedAboveTheFullSpeedStartsAtTheFullSpeed) {
  Temperatur(3, 500);
  const struct {
    int8_t start;
    int drehzahl;
  } faelle[] = {{100, 100}, {101, 100}, {127, 100}, {-1, 100}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(int{f.start});
    P(n)->BwVorerwaermung_Startdrehzahl = f.start;
    Schalter(5, false);
    Zyklus();
    Schalter(5, true);
    Zyklus();
    EXPECT_EQ(Drehzahl(), f.drehzahl);
    EXPECT_EQ(L(n)->Status, 10);
  }
}

// The relay's minimum speed, held to 0 .. 100 % whatever its record holds,
// lifts the start speed of 50 %; the valve opens with any running speed, down
// to a minimum of 1 % reached by the steps.
TEST_F(Vorerwaermung, TheRelayMinimumIsHeldToFullSpeedAndTheValveOpensWithAnySpeed) {
  P(n)->Optionen2 = HeizungWf_BwVorerwaermung_OVentil_Bit;
  Neuaufbau();
  MitRelais(&P(n)->Relais2_Nr, P(n)->Relais2_Funktion);
  Neuaufbau();
  RelaisTeilA* relais = Relais_TeilA(Relais_GetRecord(Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr))->RelaisNr));
  Temperatur(3, 600);
  const struct {
    int8_t minimum;
    int start;
  } faelle[] = {{-10, 50}, {0, 50}, {1, 50}, {80, 80}, {100, 100}, {120, 100}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(int{f.minimum});
    relais->MinDrehzahl = f.minimum;
    Schalter(5, false);
    Zyklus();
    EXPECT_EQ(Wert(P(n)->Relais2_Funktion), 0);
    Schalter(5, true);
    Zyklus();
    EXPECT_EQ(Drehzahl(), f.start);
    EXPECT_EQ(Wert(P(n)->Relais2_Funktion), 100);
  }
  // At 60.0 the speed falls by 25 % every third cycle down to the minimum.
  relais->MinDrehzahl = 1;
  Zyklus(12);
  ASSERT_EQ(Drehzahl(), 1);
  EXPECT_EQ(Wert(P(n)->Relais2_Funktion), 100);
  EXPECT_EQ(L(n)->Status, 10);
}

// An unreadable flow input is a fault, not a closed tap; readable again the
// pump starts from its start speed.
TEST_F(Vorerwaermung, AnUnreadableFlowInputIsAFault) {
  Schalter(5, true);
  Temperatur(3, 500);
  Zyklus(4);
  ASSERT_EQ(Drehzahl(), 75);
  const struct {
    int8_t durchfluss;
    int drehzahl, status;
  } schritte[] = {{0, 0, 8}, {0, 0, 8}, {5, 50, 10}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(int{s.durchfluss});
    P(n)->SensorDurchfluss1_Nr = s.durchfluss;
    Neuaufbau();
    Zyklus();
    EXPECT_EQ(Drehzahl(), s.drehzahl);
    EXPECT_EQ(L(n)->Status, s.status);
  }
}

TEST_F(Vorerwaermung, RunsOnlyWhileTheSourceIsWarmerAndOpensItsValve) {
  P(n)->Optionen2 = HeizungWf_BwVorerwaermung_ODifferenz_Bit | HeizungWf_BwVorerwaermung_OVentil_Bit;
  P(n)->Sensor2_Nr = 4;
  P(n)->Sensor3_Nr = 6;
  Neuaufbau();
  MitRelais(&P(n)->Relais2_Nr, P(n)->Relais2_Funktion);
  Neuaufbau();
  Schalter(5, true);
  Temperatur(3, 500);
  // On at a difference of 5.0 K, off at 3.0 K. An unreadable source or sink
  // stops the pump and forgets the difference: readable again within the
  // band it stays off.
  const struct {
    int quelle;
    int8_t status, statusSenke;
    int drehzahl, ventil, ergebnis;
  } schritte[] = {{340, 7, 7, 0, 0, 9},   {350, 7, 7, 50, 100, 10}, {340, 7, 7, 50, 100, 10},
                  {330, 7, 7, 0, 0, 9},   {350, 1, 7, 0, 0, 8},     {340, 7, 7, 0, 0, 9},
                  {350, 7, 7, 50, 100, 10}, {350, 7, 1, 0, 0, 8},   {340, 7, 7, 0, 0, 9},
                  {350, 1, 1, 0, 0, 8},   {350, 7, 7, 50, 100, 10}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.quelle << " " << int(s.status) << "/" << int(s.statusSenke));
    Temperatur(4, s.quelle, s.status);
    Temperatur(6, 300, s.statusSenke);
    Zyklus();
    EXPECT_EQ(Drehzahl(), s.drehzahl);
    EXPECT_EQ(Wert(P(n)->Relais2_Funktion), s.ventil);
    EXPECT_EQ(L(n)->Status, s.ergebnis);
  }
}

// ---- circulation -----------------------------------------------------------------------

TEST_F(HeizungWfTypen, CirculationVariantsByTemperatureAndTimer) {
  ZirkulationRahmen r;
  Zirkulation_RahmenVorgaben(env, &r);
  const uint16_t fuehler = Tcc_DefiniereEingangsFunktion(env, 3, SENSOR_FAEHIGKEIT_TEMPERATUR, 71, 0);
  struct Fall {
    uint8_t variante, wsu;
    int t;
    int8_t status;
    int ergebnis;
  };
  // On at or below 40.0, off at or above 45.0; each case starts from off.
  const Fall faelle[] = {
      {ZIRKULATION_THERMISCH, 6, 390, 7, 10},       {ZIRKULATION_THERMISCH, 6, 420, 7, 9},
      {ZIRKULATION_THERMISCH, 6, 390, 1, 8},        {ZIRKULATION_TIMER, 10, 200, 1, 10},
      {ZIRKULATION_TIMER, 9, 200, 7, 9},            {ZIRKULATION_TIMER, 6, 200, 7, 9},
      {ZIRKULATION_THERMISCH_TIMER, 10, 390, 7, 10}, {ZIRKULATION_THERMISCH_TIMER, 9, 390, 7, 9},
      {ZIRKULATION_THERMISCH_TIMER, 10, 460, 7, 9},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << int(f.variante) << " " << int(f.wsu) << " " << f.t);
    ZirkulationDaten d{};
    r.variante = f.variante;
    r.wsuStatus = f.wsu;
    r.eingang = f.variante == ZIRKULATION_TIMER ? 0 : fuehler;
    Temperatur(3, f.t, f.status);
    Zirkulation_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, f.ergebnis);
  }
  // In turn, between the thresholds: the timer going off forgets the demand
  // for heat, an unreadable reading changes nothing.
  const Fall schritte[] = {
      {ZIRKULATION_THERMISCH_TIMER, 10, 390, 7, 10}, {ZIRKULATION_THERMISCH_TIMER, 9, 390, 7, 9},
      {ZIRKULATION_THERMISCH_TIMER, 10, 420, 7, 9},  {ZIRKULATION_THERMISCH, 6, 390, 7, 10},
      {ZIRKULATION_THERMISCH, 6, 460, 1, 8},         {ZIRKULATION_THERMISCH, 6, 420, 7, 10},
  };
  ZirkulationDaten d{};
  r.eingang = fuehler;
  for (const Fall& f : schritte) {
    SCOPED_TRACE(testing::Message() << "in turn " << int(f.variante) << " " << int(f.wsu) << " " << f.t);
    r.variante = f.variante;
    r.wsuStatus = f.wsu;
    Temperatur(3, f.t, f.status);
    Zirkulation_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, f.ergebnis);
  }
}

struct Zirkulation : HeizungWfTypen {
  int n = 0;
  void SetUp() override {
    HeizungWfTypen::SetUp();
    AlsSchalter(5);
    n = Neu(HEIZUNG_WF_ZIRKULATION);
    P(n)->Zirkulation_Variante = ZIRKULATION_ANFORDERUNG;
    P(n)->SensorSchalter1_Nr = 5;
    P(n)->Zirkulation_dtLaufzeit = 60;
    P(n)->Zirkulation_dtPausenzeit = 10;
    Neuaufbau();
  }
  int32_t Pumpe() { return Wert(P(n)->Relais1_Funktion); }
};

TEST_F(Zirkulation, APressRunsThePumpAndAPressInThePauseIsIgnored) {
  env->zykluszeit = 10;
  Schalter(5, false);
  Zyklus();
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status, 9);
  Schalter(5, true);
  Zyklus();
  Schalter(5, false);
  EXPECT_EQ(Pumpe(), 100);
  EXPECT_EQ(L(n)->Status_Phase, 18);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 60);
  Zyklus(5);
  EXPECT_EQ(Pumpe(), 100);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 10);
  Zyklus();
  // The run time is over: the pause of ten minutes.
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status_Phase, 19);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 600);
  Schalter(5, true);
  Zyklus(2);
  Schalter(5, false);
  EXPECT_EQ(Pumpe(), 0);
  Zyklus(57);
  EXPECT_EQ(L(n)->Status_Phase, 19);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 10);
  Zyklus();
  EXPECT_EQ(L(n)->Status_Phase, 0);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 0);  // no time left shown without a phase
  Schalter(5, true);
  Zyklus();
  EXPECT_EQ(Pumpe(), 100);
}

// Switched off while it runs the pump stops and the run is forgotten: on
// again it waits for a new press.
TEST_F(Zirkulation, SwitchedOffItForgetsItsRun) {
  env->zykluszeit = 10;
  Schalter(5, false);
  Zyklus();
  Schalter(5, true);
  Zyklus();
  ASSERT_EQ(Pumpe(), 100);
  P(n)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status, 6);
  EXPECT_EQ(L(n)->Status_Anzeige, HEIZUNG_WF_GRUND_DEAKTIVIERT);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 0);
  Schalter(5, false);
  P(n)->Aktiviert_Modus = 1;
  Zyklus();
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Anzeige, HEIZUNG_WF_GRUND_KEINER);
  Schalter(5, true);
  Zyklus();
  EXPECT_EQ(Pumpe(), 100);
}

TEST_F(Zirkulation, AShortPressDoesNotOutlastTheDelay) {
  P(n)->Zirkulation_dtVerzoegerung = 2;
  Schalter(5, true);
  Zyklus(2);
  Schalter(5, false);
  Zyklus();
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  Schalter(5, true);
  Zyklus(2);
  EXPECT_EQ(Pumpe(), 0);
  Zyklus();
  EXPECT_EQ(Pumpe(), 100);
  EXPECT_EQ(L(n)->Status_Phase, 18);
  // The run time starts after the delay, whole.
  EXPECT_EQ(L(n)->Status_PhaseTimer, 60);
}

// An unreadable switch is a fault that ends a run or a pause: nothing shows
// as running or pausing, and readable again a press runs the pump at once.
TEST_F(Zirkulation, AnUnreadableSwitchEndsTheRunAndThePause) {
  for (const int nachLauf : {0, 6}) {  // cycles after the press: in the run, in the pause
    SCOPED_TRACE(nachLauf);
    env->zykluszeit = 10;  // a reconfiguration sets it back
    Schalter(5, false);
    Zyklus();
    Schalter(5, true);
    Zyklus();
    Schalter(5, false);
    Zyklus(nachLauf);
    ASSERT_EQ(L(n)->Status_Phase, nachLauf == 0 ? 18 : 19);
    P(n)->SensorSchalter1_Nr = 0;
    Neuaufbau();
    Zyklus();
    EXPECT_EQ(L(n)->Status, 8);
    EXPECT_EQ(Pumpe(), 0);
    EXPECT_EQ(L(n)->Status_Phase, 0);
    EXPECT_EQ(L(n)->Status_PhaseTimer, 0);
    P(n)->SensorSchalter1_Nr = 5;
    Neuaufbau();
    Schalter(5, true);
    Zyklus();
    EXPECT_EQ(Pumpe(), 100);
    EXPECT_EQ(L(n)->Status_Phase, 18);
    EXPECT_EQ(L(n)->Status_PhaseTimer, 60);
    // Back to rest for the next case.
    P(n)->Aktiviert_Modus = 0;
    Zyklus();
    P(n)->Aktiviert_Modus = 1;
  }
}

// A run time of 0, written past its limits, shows no time left in the cycle
// of the press and goes to the pause in the next.
TEST_F(Zirkulation, ARunTimeOfNothingShowsNoTimeLeft) {
  P(n)->Zirkulation_dtLaufzeit = 0;
  env->zykluszeit = 10;
  Schalter(5, false);
  Zyklus();
  Schalter(5, true);
  const struct {
    int phase, sekunden;
  } schritte[] = {{18, 0}, {19, 600}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.phase);
    Zyklus();
    EXPECT_EQ(L(n)->Status_Phase, s.phase);
    EXPECT_EQ(L(n)->Status_PhaseTimer, s.sekunden);
  }
}

TEST_F(Zirkulation, DemandWithTimerRunsOnlyWhileTheTimerIsOn) {
  P(n)->Zirkulation_Variante = ZIRKULATION_ANFORDERUNG_TIMER;
  Neuaufbau();
  // The week timer allocated at creation has no switching times; the
  // circulation keeps it through any number of reconfigurations.
  ASSERT_NE(P(n)->SchaltuhrNr, 0);
  const int32_t frei = Wsu_CountFree();
  for (int i = 0; i < 11; ++i) Neuaufbau();
  EXPECT_EQ(Wsu_CountFree(), frei);
  Schalter(5, false);
  Zyklus();
  Schalter(5, true);
  Zyklus();
  EXPECT_EQ(Pumpe(), 0);
  EXPECT_EQ(L(n)->Status_Phase, 18);
  EXPECT_EQ(L(n)->Status_Anzeige, 11);
}

}  // namespace
