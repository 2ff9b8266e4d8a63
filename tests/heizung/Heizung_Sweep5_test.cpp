// Hot-water heating and disinfection switched off and on in their options,
// and the rules each holds at its limits.
#include <gtest/gtest.h>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfBwErwaermung.h"
#include "heizung/Heizung_WfDesinfektion.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Wsu.h"

namespace {

struct HeizungWfOptionen : anlagetest::Fixture {
  int n = 0;
  void SetUp() override {
    anlagetest::Fixture::SetUp();
    for (int i = 1; i <= HEIZUNG_WF_ANZAHL; ++i) *Heizung_GetWf(i)->typTag = 0;
  }
  void TearDown() override {
    env->zykluszeit = 1;
    env->systemzeit = 0;
    anlagetest::Fixture::TearDown();
  }
  int Neu(int typ) {
    const auto key = static_cast<uint16_t>(
        Values_GetById(static_cast<ValueId>(ValueId_Heizung_NeueWfTypeThDesinfektion_Name + typ - 1)));
    const int i = Heizung_CreateWf(env, key, nullptr);
    Heizung_ConfirmWf(env, key);
    Neuaufbau();
    return i;
  }
  static HeizungWfTeilA* P(int i) { return Heizung_WfParameter(i); }
  static HeizungWfTeilRam* L(int i) { return Heizung_WfLive(i); }
  void Zyklus(int k = 1) {
    for (int i = 0; i < k; ++i) Tcc_VerarbeiteBloecke(env, HEIZUNG_WF_GRUPPE, 0, 0);
  }
  void MitRelais(int8_t* nr, int16_t funktion) {
    *nr = static_cast<int8_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(funktion), 0, 0));
    ASSERT_NE(*nr, 0);
  }
  int32_t Wert(int16_t funktion) { return An(funktion).wert; }
  int32_t Anforderung() { return Wert(P(n)->NhRelais1_Funktion); }
  int32_t Pumpe() { return Wert(P(n)->Relais2_Funktion); }
};

// ---- thermal hot-water heating ---------------------------------------------------------

struct BwOptionen : HeizungWfOptionen {
  void SetUp() override {
    HeizungWfOptionen::SetUp();
    n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
    P(n)->Sensor1_Nr = 3;
    Neuaufbau();
  }
};

// The manual heating switched off in the menu ends a manual heating at once,
// and switched on again the switch's first reading is no press, however it
// changed in between.
TEST_F(BwOptionen, TheManualOptionOffEndsManualHeatingAndForgetsTheSwitch) {
  AlsSchalter(5);
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | HeizungWf_OSchaltuhr_Bit);
  P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));  // always off
  const auto manuell = [&](bool an) {
    P(n)->Optionen2 = static_cast<uint8_t>(an ? HeizungWf_ThBwErwaermung_OManuelleAufheizung_Bit : 0);
    P(n)->SensorSchalter1_Nr = 5;
    Neuaufbau();
  };
  manuell(true);
  Temperatur(3, 350);
  Schalter(5, false);
  Zyklus();
  Schalter(5, true);
  Zyklus();
  ASSERT_EQ(Anforderung(), 100);
  const struct {
    bool option, schalter;
    int anforderung;
  } schritte[] = {{false, true, 0}, {false, false, 0}, {true, true, 0}, {true, false, 100}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.option << " " << s.schalter);
    manuell(s.option);
    Schalter(5, s.schalter);
    Zyklus();
    EXPECT_EQ(Anforderung(), s.anforderung);
  }
}

// The run-on switched off in the menu during a run-on stops the pump in the
// next cycle; without it the pump stops with the heating.
TEST_F(BwOptionen, TheRunOnOptionOffEndsTheRunOn) {
  P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OLadepumpe_Bit | HeizungWf_ThBwErwaermung_ONachlaufzeit_Bit;
  P(n)->ThBwErwaermung_Nachlaufzeit = 2;
  Neuaufbau();
  MitRelais(&P(n)->Relais2_Nr, P(n)->Relais2_Funktion);
  Neuaufbau();
  env->zykluszeit = 10;
  for (const bool imNachlauf : {true, false}) {
    SCOPED_TRACE(imNachlauf);
    P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OLadepumpe_Bit | HeizungWf_ThBwErwaermung_ONachlaufzeit_Bit;
    Temperatur(3, 350);
    Zyklus(2);
    ASSERT_EQ(Pumpe(), 100);
    if (!imNachlauf) P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OLadepumpe_Bit;
    Temperatur(3, 460);
    Zyklus();
    EXPECT_EQ(Pumpe(), imNachlauf ? 100 : 0);
    P(n)->Optionen2 = HeizungWf_ThBwErwaermung_OLadepumpe_Bit;
    Zyklus();
    EXPECT_EQ(Pumpe(), 0);
    EXPECT_EQ(L(n)->Status, 9);
    EXPECT_EQ(L(n)->Status_Phase, 0);
  }
}

// ---- thermal disinfection --------------------------------------------------------------

// The count of outcomes in a row stops at its largest value; a success one
// cycle from a heating period held in the instance data.
TEST_F(HeizungWfOptionen, TheDisinfectionOutcomeCountStopsAtItsLargestValue) {
  n = Neu(HEIZUNG_WF_THDESINFEKTION);
  P(n)->Sensor1_Nr = 3;
  P(n)->ThDesinfektion_dtUeberwachung = 1;
  P(n)->ThDesinfektion_dtDauer = 1;  // six minutes
  Neuaufbau();
  env->zykluszeit = 60;
  Temperatur(3, 650);
  Zyklus();
  auto* d = reinterpret_cast<DesinfektionDaten*>(Heizung_GetWf(n)->daten);
  const struct {
    uint16_t vorher, nachher;
  } faelle[] = {{65533, 65534}, {65534, 65535}, {65535, 65535}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.vorher);
    L(n)->Meldungen = HeizungWf_ThDesinfektion_Status_ZuletztErfolgreich_Bit;
    L(n)->ThDesinfektion_Status_Ereignis_Zaehler = f.vorher;
    d->phase = DESINFEKTION_LAEUFT;
    d->phasenTimer = 400;
    Zyklus();
    ASSERT_EQ(d->phase, DESINFEKTION_FERTIG);
    EXPECT_EQ(L(n)->ThDesinfektion_Status_Ereignis_Zaehler, f.nachher);
  }
}

}  // namespace
