// Hot-water heating and disinfection switched off and on in their options,
// and the rules each holds at its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "Values_Access.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/HeizkreisTestUmgebung.h"
#include "heizung/HeizungWfTestUmgebung.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfBwErwaermung.h"
#include "heizung/Heizung_WfDesinfektion.h"
#include "heizung/Pt1000Eingaenge.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/RegelungTestUmgebung.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Wsu.h"
#include "values/ValuesTestState.h"

namespace {

struct HeizungWfOptionen : heizungtest::WfFixture {
  int n = 0;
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
    EXPECT_EQ(L(n)->Status_PhaseTimer, 0);
  }
}

// The temperature the heating asks of the heat request is kept in its
// instance data: 100.0 while it heats, none once the store is warm.
TEST_F(BwOptionen, KeepsTheTemperatureItAsksOnlyWhileItHeats) {
  auto* d = reinterpret_cast<BwErwaermungDaten*>(Heizung_GetWf(n)->daten);
  for (const auto& [t, temperatur] : {std::pair{350, 1000}, {460, -9999}, {350, 1000}}) {
    SCOPED_TRACE(t);
    Temperatur(3, t);
    Zyklus();
    EXPECT_EQ(static_cast<int16_t>(d->temperatur), temperatur);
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

// ---- a circuit that cools ---------------------------------------------------------------

struct HeizkreisKuehlRelais : heizungtest::HeizkreisZyklus {
  void SetUp() override {
    HeizkreisZyklus::SetUp();
    temperaturen[3] = 25.0;
    temperaturen[4] = 30.0;
  }
};

// A circuit that cools by the outdoor temperature (30.0 outside, over its
// threshold of 24.0) switches its cooling relay fully on.
TEST_F(HeizkreisKuehlRelais, TheCoolingRelayRunsFullyWhileTheCircuitCools) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  Sekunden(1);
  for (uint16_t* nr : {&p->Relais2_Nr, &p->Relais3_Nr}) {
    Aktor_Release(env, *nr);
    *nr = 0;
  }
  Sekunden(1);
  p->System = 1;
  p->Kuehlung_Modus = 0;
  p->Kuehlung_Aussen_TAussen_C = 240;
  p->Kuehlung_Kuehlsystem_TVorlauf_C = 180;
  p->Kuehlung_Relais1_Nr =
      static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(p->Kuehlung_Relais1_Funktion), 0, 0));
  const auto relais = static_cast<int8_t>(regelungtest::AktorA(p->Kuehlung_Relais1_Nr)->RelaisNr);
  ASSERT_NE(relais, 0);
  Sekunden(3);
  uint8_t status = 0;
  EXPECT_EQ(Tcc_LeseRelais(env, relais, &status), 100);
}

// The temperature a running disinfection asks of the heat request is kept in
// its instance data: 100.0 while it heats, none once the water is hot or the
// run is over.
TEST_F(HeizungWfOptionen, TheDisinfectionKeepsTheTemperatureItAsksOnlyWhileItHeats) {
  n = Neu(HEIZUNG_WF_THDESINFEKTION);
  P(n)->Sensor1_Nr = 3;
  P(n)->ThDesinfektion_dtUeberwachung = 1;
  P(n)->ThDesinfektion_dtDauer = 1;
  Neuaufbau();
  env->zykluszeit = 60;
  Temperatur(3, 500);
  Zyklus();
  auto* d = reinterpret_cast<DesinfektionDaten*>(Heizung_GetWf(n)->daten);
  const struct {
    uint8_t phase;
    int t;
    int temperatur;
  } faelle[] = {{DESINFEKTION_LAEUFT, 550, 1000}, {DESINFEKTION_LAEUFT, 660, -9999},
                {DESINFEKTION_LAEUFT, 550, 1000}, {DESINFEKTION_UEBERWACHUNG, 550, -9999}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.phase} << " " << f.t);
    d->phase = f.phase;
    d->phasenTimer = 120;
    Temperatur(3, f.t);
    Zyklus();
    EXPECT_EQ(static_cast<int16_t>(d->temperatur), f.temperatur);
  }
}

}  // namespace
