// The hot-water functions of block group 5 at the edges of their rules: the
// manual heating's end, and what each shows and asks in between.
#include <gtest/gtest.h>

#include "heizung/HeizungWfTestUmgebung.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfBwErwaermung.h"
#include "heizung/Heizung_WfDesinfektion.h"
#include "regelung/Wsu.h"

namespace {

using BwZweiSensoren = heizungtest::WfFixture;

// ---- thermal hot-water heating ---------------------------------------------------------

struct BwManuell : heizungtest::WfFixture {
  int n = 0;
  void SetUp() override {
    WfFixture::SetUp();
    AlsSchalter(5);
    n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
    P(n)->Sensor1_Nr = 3;
    P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_OSchaltuhr_Bit);
    P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OManuelleAufheizung_Bit;
    P(n)->SensorSchalter1_Nr = 5;
    // A week timer without switching times: the store heats only by hand.
    P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
    Neuaufbau();
  }
  int32_t Anforderung() { return Wert(P(n)->NhRelais1_Funktion); }
  // A press of the switch over a cold store.
  void Druecken() {
    Temperatur(3, 350);
    Schalter(5, false);
    Zyklus();
    Schalter(5, true);
    Zyklus();
    ASSERT_EQ(Anforderung(), 100);
  }
};

// A press heats through the hysteresis up to the switch-off temperature (on
// at 40.0, off at 45.0), in either direction of the store's temperature: the
// switch-on temperature passed on the way up ends nothing.
TEST_F(BwManuell, APressHeatsUpToTheSwitchOffTemperature) {
  const struct {
    int t, anforderung;
  } schritte[] = {{400, 100}, {420, 100}, {449, 100}, {430, 100}, {450, 0}, {420, 0}, {350, 0}};
  Druecken();
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.t);
    Temperatur(3, s.t);
    Zyklus();
    EXPECT_EQ(Anforderung(), s.anforderung);
    EXPECT_EQ(L(n)->Status, s.anforderung != 0 ? 10 : 9);
  }
}

// The manual heating switched off in the menu ends a manual heating at once,
// and switched on again the switch's first reading is no press, however it
// changed in between.
TEST_F(BwManuell, TheManualOptionOffEndsManualHeatingAndForgetsTheSwitch) {
  Druecken();
  const struct {
    bool option, schalter;
    int anforderung;
  } schritte[] = {{false, true, 0}, {false, false, 0}, {true, true, 0}, {true, false, 100}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.option << " " << s.schalter);
    P(n)->Optionen2 = static_cast<uint8_t>(s.option ? HeizungWf_ThBwErwaermung_OManuelleAufheizung_Bit : 0);
    P(n)->SensorSchalter1_Nr = 5;
    Neuaufbau();
    Schalter(5, s.schalter);
    Zyklus();
    EXPECT_EQ(Anforderung(), s.anforderung);
  }
}

// With two sensors the demand changes only when both agree. Switched off,
// the function forgets its demand: on again with one sensor still within
// its hysteresis and the other warm, it does not heat; without the switch-off
// the same readings keep it heating.
TEST_F(BwZweiSensoren, TwoSensorsSwitchedOffAndOnForgetTheirDemand) {
  const int n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
  P(n)->Sensor1_Nr = 3;
  P(n)->Sensor2_Nr = 4;
  P(n)->Optionen2 = HeizungWf_ThBwErwaermung_Modus_Bit;
  Neuaufbau();
  for (const bool abgeschaltet : {false, true}) {
    SCOPED_TRACE(abgeschaltet);
    Temperatur(3, 350);
    Temperatur(4, 350);
    Zyklus();
    ASSERT_EQ(Wert(P(n)->NhRelais1_Funktion), 100);
    if (abgeschaltet) {
      P(n)->Aktiviert_Modus = 0;
      Zyklus();
      EXPECT_EQ(Wert(P(n)->NhRelais1_Funktion), 0);
      P(n)->Aktiviert_Modus = 1;
    }
    // On at 40.0, off at 45.0.
    Temperatur(3, 420);
    Temperatur(4, 460);
    Zyklus();
    EXPECT_EQ(Wert(P(n)->NhRelais1_Funktion), abgeschaltet ? 0 : 100);
    EXPECT_EQ(L(n)->Status, abgeschaltet ? 9 : 10);
    // Both warm: off either way.
    Temperatur(3, 460);
    Zyklus();
    EXPECT_EQ(Wert(P(n)->NhRelais1_Funktion), 0);
  }
}

// A sensor fault clears that sensor's wish for heat: readable again within
// the hysteresis (on at 40.0, off at 45.0) the store does not heat until it
// is cold again, with one sensor and with the second of two.
TEST_F(BwZweiSensoren, ASensorFaultForgetsThatSensorsWish) {
  const int n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
  P(n)->Sensor1_Nr = 3;
  for (const int fuehler : {3, 4}) {
    SCOPED_TRACE(fuehler);
    P(n)->Optionen2 = static_cast<uint8_t>(fuehler == 4 ? HeizungWf_ThBwErwaermung_Modus_Bit : 0);
    P(n)->Sensor2_Nr = static_cast<int8_t>(fuehler == 4 ? 4 : 0);
    Neuaufbau();
    const struct {
      int t;
      int8_t status;
      int anforderung, ergebnis;
    } schritte[] = {{350, 7, 100, 10}, {350, 1, 0, 8}, {420, 7, 0, 9}, {390, 7, 100, 10}, {460, 7, 0, 9}};
    for (const auto& s : schritte) {
      SCOPED_TRACE(testing::Message() << s.t << " " << int{s.status});
      Temperatur(3, s.t, fuehler == 3 ? s.status : 7);
      Temperatur(4, s.t, fuehler == 4 ? s.status : 7);
      Zyklus();
      EXPECT_EQ(Wert(P(n)->NhRelais1_Funktion), s.anforderung);
      EXPECT_EQ(L(n)->Status, s.ergebnis);
    }
  }
}

// The heating time shown moves to the last heating time when the heating
// ends, down to a heating of one second.
TEST_F(BwZweiSensoren, AHeatingOfOneSecondIsTheLastHeatingTime) {
  const int n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
  P(n)->Sensor1_Nr = 3;
  Neuaufbau();
  env->zykluszeit = 1;
  Temperatur(3, 350);
  Zyklus(2);
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtDauer, 1u);
  Temperatur(3, 460);
  Zyklus();
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtDauer, 0u);
  EXPECT_EQ(L(n)->ThBwErwaermung_Status_dtLetzteDauer, 1u);
}

// A run-on of 0, written past its limits, shows its phase with no time left
// for the one cycle it lasts.
TEST_F(BwZweiSensoren, ARunOnOfNothingShowsNoTimeLeft) {
  const int n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
  P(n)->Sensor1_Nr = 3;
  P(n)->Optionen2 = HeizungWf_ThBwErwaermung_ONachlaufzeit_Bit;
  P(n)->ThBwErwaermung_Nachlaufzeit = 0;
  Neuaufbau();
  env->zykluszeit = 10;
  Temperatur(3, 350);
  Zyklus();
  Temperatur(3, 460);
  const struct {
    int status, phase;
  } schritte[] = {{10, 16}, {9, 0}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.phase);
    Zyklus();
    EXPECT_EQ(L(n)->Status, s.status);
    EXPECT_EQ(L(n)->Status_Phase, s.phase);
    EXPECT_EQ(L(n)->Status_PhaseTimer, 0);
  }
}

// ---- thermal disinfection --------------------------------------------------------------

using DesinfektionUhrzeit = heizungtest::WfFixture;

// The last minute of the day is a start time like any other, and an outcome
// in it is recorded with that minute.
TEST_F(DesinfektionUhrzeit, TheLastMinuteOfTheDayStartsAndRecordsLikeAnyOther) {
  const int n = Neu(HEIZUNG_WF_THDESINFEKTION);
  P(n)->Sensor1_Nr = 3;
  P(n)->Optionen2 = HeizungWf_ThDesinfektion_OStartzeit_Bit;
  P(n)->ThDesinfektion_dtUeberwachung = 1;  // one hour
  P(n)->ThDesinfektion_dtDauer = 1;         // six minutes
  P(n)->ThDesinfektion_tStartzeit = 1439;
  Neuaufbau();
  env->zykluszeit = 60;
  env->systemdatum = 800000000;
  env->systemzeit = 1380;
  Temperatur(3, 500);
  Zyklus(62);
  const struct {
    uint16_t minute;
    int status, anforderung;
  } schritte[] = {{1438, 9, 0}, {0, 9, 0}, {1439, 10, 100}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.minute);
    env->systemzeit = s.minute;
    Zyklus();
    EXPECT_EQ(L(n)->Status, s.status);
    EXPECT_EQ(Wert(P(n)->NhRelais1_Funktion), s.anforderung);
  }
  // Hot for longer than the heating period within the same minute.
  Temperatur(3, 650);
  Zyklus(7);
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, 1);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Uhrzeit, 1439);
  EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Datum, 800000000u);
}

// With cycles of one second the monitoring interval of an hour shows its
// minutes left rounded up and ends after exactly 3600 s, whether it starts
// with the function or after it was switched off and on again.
TEST_F(DesinfektionUhrzeit, TheMonitoringIntervalEndsAfterItsExactSeconds) {
  const int n = Neu(HEIZUNG_WF_THDESINFEKTION);
  P(n)->Sensor1_Nr = 3;
  P(n)->ThDesinfektion_dtUeberwachung = 1;  // one hour
  P(n)->ThDesinfektion_dtDauer = 1;
  Neuaufbau();
  env->zykluszeit = 1;
  Temperatur(3, 500);
  for (const bool wiederEin : {false, true}) {
    SCOPED_TRACE(wiederEin);
    if (wiederEin) {
      P(n)->Aktiviert_Modus = 0;
      Zyklus();
      ASSERT_EQ(L(n)->Status, 6);
      P(n)->Aktiviert_Modus = 1;
    }
    // Cycles run since the start (the first one starts the monitoring), and
    // what the status page shows after them.
    const struct {
      int zyklen, phase, minuten;
    } schritte[] = {{1, 20, 60}, {59, 20, 60}, {60, 20, 59}, {3539, 20, 2}, {3540, 20, 1}, {3599, 20, 1},
                    {3600, 21, 6}};
    int gelaufen = 0;
    for (const auto& s : schritte) {
      SCOPED_TRACE(s.zyklen);
      Zyklus(s.zyklen - gelaufen);
      gelaufen = s.zyklen;
      EXPECT_EQ(L(n)->Status_Phase, s.phase);
      EXPECT_EQ(L(n)->Status_PhaseTimer, s.minuten);
    }
  }
}

// A cancel time of 0, written past its limits, leaves no time to the cancel
// to show while the disinfection runs without its cancel option.
TEST_F(DesinfektionUhrzeit, ACancelTimeOfNothingShowsNoTimeLeft) {
  const int n = Neu(HEIZUNG_WF_THDESINFEKTION);
  P(n)->Sensor1_Nr = 3;
  P(n)->ThDesinfektion_dtUeberwachung = 1;
  P(n)->ThDesinfektion_dtDauer = 1;
  Neuaufbau();
  env->zykluszeit = 60;
  Temperatur(3, 500);
  Zyklus(60);
  ASSERT_EQ(L(n)->Status_Phase, 21);
  const struct {
    int16_t abbruch;
    uint32_t sekunden;
  } faelle[] = {{15, 5400}, {0, 0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.abbruch);
    P(n)->ThDesinfektion_dtAbbruch = f.abbruch;
    Zyklus();
    EXPECT_EQ(L(n)->Status_Phase, 21);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_AbbruchTimer, f.sekunden);
  }
}

}  // namespace
