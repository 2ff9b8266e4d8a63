// The hot-water functions of block group 5 at the edges of their rules: the
// manual heating's end, and what each shows and asks in between.
#include <gtest/gtest.h>

#include "heizung/HeizungWfTestUmgebung.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfBwErwaermung.h"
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

}  // namespace
