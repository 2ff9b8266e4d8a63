// The heat requests through the control cycle: manual modes with their relay
// and 0-10 V output in both units, the request sources with ageing and order,
// and the system optional-function slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "heizung/Anlage_Wf.h"
#include "heizung/Heizung_HeizkreisRegelung.h"
#include "heizung/Heizung_Relais.h"
#include "heizung/Parallelrelais.h"
#include "heizung/Pt1000Eingaenge.h"
#include "heizung/SchreibAnfragen.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/RegelungTestUmgebung.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "values/ValuesTestState.h"

namespace {

using heizungtest::kSpeicher;
using heizungtest::schreibAnfragen;

struct HeizungZyklus : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Host().autoAdvance = 1;
    Setze("InbetriebnahmeAbgeschlossen", 1);
    Regelung_Initialize();
    Regelung_SetAnlaufZyklen(0);
  }

  static void Setze(const char* name, int32_t wert) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, wert);
  }
  static int32_t Lies(const char* name) { return Values_GetById(Values_FindIdByName(name)); }

  // Pt1000 sensors read from the temperatures given; the others open.
  void MitFuehlern() {
    fake::Devices().bound.insert("Input");
    fake::Host().input = heizungtest::Pt1000Eingaenge(temperaturen);
  }
  void TearDown() override {
    fake::Host().input = nullptr;
    fake::Devices().bound.erase("Input");
    ValuesStateFixture::TearDown();
  }
  std::map<int, double> temperaturen;

  static void Sekunde() {
    Regelung_Run();
    for (int i = 0; i < 20 && Regelung_IstZyklusAktiv(); ++i) Regelung_RunScheduler();
  }

  static HeizungRelaisAnforderungTeilA* Anforderung(int n) {
    return HeizungRelaisAnforderung_TeilA(Heizung_GetRelaisFunktion(n)->anforderung);
  }
  static HeizungRelaisAnforderungTeilRam* AnforderungLive(int n) {
    return HeizungRelaisAnforderung_TeilRam(Heizung_GetRelaisFunktion(n)->anforderung);
  }

  // Heat request 1 on relay R2 and signal output A1, both options on.
  static void AnforderungEinrichten(int hand) {
    HeizungRelaisAnforderungTeilA* p = Anforderung(1);
    p->Aktiviert_Modus = 1;
    p->Relais1_Nr = 2;
    p->Ausgang1_Nr = 1;
    p->Optionen = HeizungRelaisAnforderung_ORelais1_Bit | HeizungRelaisAnforderung_OAusgang1_Bit;
    p->Handbetrieb = static_cast<int8_t>(hand);
    // The output as choosing it for a heat request presets it: 0-10 V with
    // speed control from 1 to 100 %.
    AusgangTeilA* a = Ausgang_TeilA(Ausgang_GetRecord(1));
    a->Optionen = static_cast<uint8_t>(a->Optionen | Ausgang_Signal_Bit | Ausgang_ODrehzahl_Bit);
    a->MinDrehzahl = 1;
    a->MaxDrehzahl = 100;
  }
  // Heat request 1 with a minimum run time of the given minutes, asked for
  // one second: the seconds it is then held on (up to `hoechstens`); `jede`
  // sees each of them before it runs.
  template <typename Jede>
  int GehaltenNachEinerSekunde(int minuten, int hoechstens, Jede jede) {
    AnforderungEinrichten(0);
    Anforderung(1)->Optionen |= HeizungRelaisAnforderung_OMindestlaufzeit_Bit;
    Anforderung(1)->Mindestlaufzeit_tMin = static_cast<int8_t>(minuten);
    for (int s = 0; s < 3; ++s) Sekunde();
    EXPECT_EQ(AnforderungLive(1)->Status, 9);
    Anforderung(1)->Handbetrieb = 4;
    Sekunde();
    Anforderung(1)->Handbetrieb = 2;
    int sekunden = 0;
    while (AnforderungLive(1)->Status == 10 && sekunden < hoechstens) {
      jede(sekunden);
      Sekunde();
      ++sekunden;
    }
    return sekunden;
  }
  // The same with the flow correction on S4: every 10 s by 5 %, outside a
  // band of 2.0 K; the request fresh from its start.
  void MitVorlaufkorrektur(int hand) {
    MitFuehlern();
    AnforderungEinrichten(hand);
    HeizungRelaisAnforderungTeilA* p = Anforderung(1);
    p->Optionen = static_cast<uint8_t>(p->Optionen | HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit);
    p->Ausgang_Vorlauf_Sensor1_Nr = 4;
    p->Ausgang_Vorlauf_dtIntervall = 10;
    p->Ausgang_Vorlauf_dTHysterese_K = 20;
    p->Ausgang_Vorlauf_dVKorrektur = 5;
    std::fill_n(Heizung_GetRelaisFunktion(1)->daten, HEIZUNG_RELAIS_DATEN, uint8_t{0});
  }
};

TEST_F(HeizungZyklus, ManualModesDriveRelayAndSignalInBothUnits) {
  struct Fall {
    int hand;
    int fahrenheit;
    int relais;
    int signal;
    int sollC;
    int16_t tMax = 800;
    bool dauer = false;
    int16_t tMaxF = 1760;
    bool ausgang = true;
    int sollF = -1;  // the Fahrenheit display to the tenth, where the row names it
  };
  // Defaults: 1.0 V at 10.0 degrees, 8.0 V at 80.0 degrees (50.0/180.0 F),
  // set point + 5 K (10 R), clamped to 10..80 degrees (50..176 F).
  const Fall faelle[] = {
      {4, 0, 100, 80, 800},   // "Ein": 100.0 C + 5 K, clamped to 80.0 C
      {4, 1, 100, 77, 800},   // "Ein" in Fahrenheit: 212.0 F + 10 R, clamped to 176.0 F
      {3, 0, 100, 80, 800},   // "Max.": TMax
      {1, 0, 100, 15, 150},   // "Min.": TMin 10.0 C + 5 K = 15.0 C
      {1, 1, 100, 15, 155},   // "Min." in Fahrenheit: 50.0 F + 10 R = 60.0 F
      {0, 0, 0, 0, 9999},     // "Aus"
      {2, 0, 0, 0, 9999},     // "Auto" without any consumer
      // With a maximum of 110.0 C "Max." asks for it, "Ein" for 100.0 C + 5 K.
      {3, 0, 100, 100, 1100, 1100},
      {4, 0, 100, 100, 1050, 1100},
      // The permanent voltage (2.0 V) raises a lower signal and leaves a higher one.
      {1, 0, 100, 20, 150, 800, true},
      {3, 0, 100, 80, 800, 800, true},
      // "Ein" in Fahrenheit with a maximum of 230.0 F: 212.0 F + 10 R.
      {4, 1, 100, 100, 1055, 800, false, 2300, true, 2220},
      // Without the signal output option the relay alone runs: no set point shows.
      {4, 0, 100, 0, 9999, 800, false, 1760, false},
  };
  for (const Fall& f : faelle) {
    Setze("TemperatureHysteresisSelector", f.fahrenheit);
    AnforderungEinrichten(f.hand);
    Anforderung(1)->Ausgang_TMax_C = f.tMax;
    Anforderung(1)->Ausgang_TMax_F = f.tMaxF;
    if (f.dauer) Anforderung(1)->Optionen |= HeizungRelaisAnforderung_Ausgang_ODauerSpannung_Bit;
    if (!f.ausgang) Anforderung(1)->Optionen &= static_cast<uint8_t>(~HeizungRelaisAnforderung_OAusgang1_Bit);
    for (int s = 0; s < 4; ++s) Sekunde();
    SCOPED_TRACE(testing::Message() << "manual mode " << f.hand << " unit " << f.fahrenheit);
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, f.relais);
    EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, f.signal);
    EXPECT_EQ(AnforderungLive(1)->Status, f.relais != 0 ? 10 : 9);
    EXPECT_EQ(AnforderungLive(1)->Status_SollTemperatur_C, f.sollC);
    // The Fahrenheit display shows the same temperature.
    if (f.sollC == 9999)
      EXPECT_EQ(AnforderungLive(1)->Status_SollTemperatur_F, 9999);
    else
      EXPECT_NEAR(Heizung_FahrenheitZuCelsius(AnforderungLive(1)->Status_SollTemperatur_F), f.sollC, 1);
    if (f.sollF >= 0) EXPECT_EQ(AnforderungLive(1)->Status_SollTemperatur_F, f.sollF);
  }
}

// The request's relay and its signal output each drive their own channel
// only: with both running, relay 1 stays off and neither actuator names the
// other's channel.
TEST_F(HeizungZyklus, RelayAndSignalOutputEachDriveOnlyTheirOwnChannel) {
  AnforderungEinrichten(4);
  for (int s = 0; s < 4; ++s) Sekunde();
  ASSERT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, 100);
  ASSERT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 80);
  EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(1))->Wert, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(Anforderung(1)->AAusgang1_Nr))->RelaisNr, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(Anforderung(1)->ARelais1_Nr))->AusgangNr, 0);
}

// Boiler protection on S3, minimum 50.0 C and maximum 80.0 C with 5.0 K
// between on and off: the minimum runs the relay whatever the demand, from
// the minimum until 5.0 K above it; the maximum stops relay and signal from
// the maximum until 5.0 K below it. An unreadable sensor protects nothing.
TEST_F(HeizungZyklus, BoilerProtectionRunsAtTheMinimumAndStopsAtTheMaximum) {
  MitFuehlern();
  AnforderungEinrichten(0);
  HeizungRelaisAnforderungTeilA* p = Anforderung(1);
  p->Optionen = static_cast<uint8_t>(p->Optionen | HeizungRelaisAnforderung_OKesselschutzMin_Bit |
                                     HeizungRelaisAnforderung_OKesselschutzMax_Bit);
  p->Kesselschutz_Sensor1_Nr = 3;
  p->KesselschutzMin_TMin_C = 500;
  p->KesselschutzMax_TMax_C = 800;
  p->Kesselschutz_dTMinMax_K = 50;
  const struct {
    int hand;
    double kessel;  // below -100: unreadable
    int relais, signal, anzeige;
  } schritte[] = {
      {0, 45.0, 100, 0, 29}, {0, 53.0, 100, 0, 29}, {0, 56.0, 0, 0, 9},   {0, 53.0, 0, 0, 9},
      {0, 45.0, 100, 0, 29}, {0, -200, 0, 0, 9},    {4, 82.0, 0, 0, 29},  {4, 77.0, 0, 0, 29},
      {4, 74.0, 100, 80, 10}, {4, 77.0, 100, 80, 10}, {4, 82.0, 0, 0, 29}, {4, -200, 100, 80, 10},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.hand << " at " << s.kessel);
    p->Handbetrieb = static_cast<int8_t>(s.hand);
    if (s.kessel < -100)
      temperaturen.erase(3);
    else
      temperaturen[3] = s.kessel;
    for (int i = 0; i < 4; ++i) Sekunde();
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, s.relais);
    EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, s.signal);
    EXPECT_EQ(AnforderungLive(1)->Status_Anzeige, s.anzeige);
  }
  // Each protection only with its own option, and in Fahrenheit from its
  // own fields: minimum 132.0 F, maximum 194.0 F.
  const uint8_t basis = static_cast<uint8_t>(HeizungRelaisAnforderung_ORelais1_Bit | HeizungRelaisAnforderung_OAusgang1_Bit);
  p->KesselschutzMin_TMin_F = 1320;
  p->KesselschutzMax_TMax_F = 1940;
  p->Kesselschutz_dTMinMax_R = 90;
  const struct {
    uint8_t option;
    int hand;
    double kessel;
    int relais;
    int fahrenheit = 0;
  } allein[] = {{HeizungRelaisAnforderung_OKesselschutzMin_Bit, 0, 45.0, 100},
                {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 4, 85.0, 100},
                {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 0, 45.0, 0},
                {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 85.0, 0},
                {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 0, 54.0, 100, 1},
                {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 88.0, 100, 1},
                {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 91.0, 0, 1}};
  for (const auto& a : allein) {
    SCOPED_TRACE(testing::Message() << "option " << int{a.option} << " " << a.hand << " at " << a.kessel << " unit "
                                    << a.fahrenheit);
    Setze("TemperatureHysteresisSelector", a.fahrenheit);
    p->Optionen = static_cast<uint8_t>(basis | a.option);
    p->Handbetrieb = static_cast<int8_t>(a.hand);
    temperaturen[3] = a.kessel;
    for (int i = 0; i < 4; ++i) Sekunde();
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, a.relais);
  }
  Setze("TemperatureHysteresisSelector", 0);
  // Without its relay the request protects nothing: a protection that held
  // the boiler before neither stops the signal nor shows.
  const uint8_t schutz =
      static_cast<uint8_t>(HeizungRelaisAnforderung_OKesselschutzMin_Bit | HeizungRelaisAnforderung_OKesselschutzMax_Bit);
  p->Handbetrieb = 4;
  for (const double kessel : {85.0, 45.0}) {
    SCOPED_TRACE(testing::Message() << "without the relay from " << kessel);
    p->Optionen = static_cast<uint8_t>(basis | schutz);
    temperaturen[3] = kessel;
    for (int i = 0; i < 4; ++i) Sekunde();
    ASSERT_EQ(AnforderungLive(1)->Status_Anzeige, 29);
    p->Optionen = static_cast<uint8_t>(HeizungRelaisAnforderung_OAusgang1_Bit | schutz);
    for (int i = 0; i < 4; ++i) Sekunde();
    EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 80);
    EXPECT_EQ(AnforderungLive(1)->Status_Anzeige, 10);
  }
}

// The boiler protection switches at its thresholds themselves: the minimum
// (50.0 C) runs the relay from 50.0 C on and lets it go at 55.0 C; the
// maximum (80.0 C) stops it from 80.0 C on and frees it at 75.0 C.
TEST_F(HeizungZyklus, BoilerProtectionSwitchesExactlyAtItsThresholds) {
  MitFuehlern();
  const struct {
    uint8_t option;
    int hand;
    double kessel;
    int relais;
  } schritte[] = {
      {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 0, 50.1, 0},  {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 0, 50.0, 100},
      {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 0, 54.9, 100}, {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 0, 55.0, 0},
      {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 79.9, 100}, {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 80.0, 0},
      {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 75.1, 0},   {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 4, 75.0, 100},
  };
  AnforderungEinrichten(0);
  HeizungRelaisAnforderungTeilA* p = Anforderung(1);
  p->Kesselschutz_Sensor1_Nr = 3;
  p->KesselschutzMin_TMin_C = 500;
  p->KesselschutzMax_TMax_C = 800;
  p->Kesselschutz_dTMinMax_K = 50;
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << "option " << int{s.option} << " at " << s.kessel);
    p->Optionen = static_cast<uint8_t>(HeizungRelaisAnforderung_ORelais1_Bit | HeizungRelaisAnforderung_OAusgang1_Bit |
                                       s.option);
    p->Handbetrieb = static_cast<int8_t>(s.hand);
    temperaturen[3] = s.kessel;
    for (int i = 0; i < 4; ++i) Sekunde();
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, s.relais);
  }
}

// The signal follows the flow on S4 with its option: every 10 s a flow 2.0 K
// or more below the set point of 80.0 C adds 5 %, one as far above takes 5 %
// away, up to a signal of 100 %; within the band it holds. Without the
// option the correction is gone.
TEST_F(HeizungZyklus, TheFlowCorrectsTheSignalStepByStep) {
  // A request fresh from its start: its interval runs from the first cycle.
  MitVorlaufkorrektur(4);
  HeizungRelaisAnforderungTeilA* p = Anforderung(1);
  const struct {
    double vorlauf;
    int sekunden, signal;
  } schritte[] = {{80.0, 10, 80}, {70.0, 10, 85}, {70.0, 10, 90}, {70.0, 30, 100}, {90.0, 10, 100},
                  {90.0, 10, 95},  {79.0, 20, 95}, {90.0, 10, 90}};
  for (const auto& s : schritte) {
    temperaturen[4] = s.vorlauf;
    for (int i = 0; i < s.sekunden; ++i) Sekunde();
    EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, s.signal) << s.vorlauf;
  }
  // Switched off, the request forgets its correction: on again, it starts
  // from the plain signal.
  temperaturen[4] = 80.0;
  p->Handbetrieb = 0;
  Sekunde();
  p->Handbetrieb = 4;
  for (int i = 0; i < 2; ++i) Sekunde();
  EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 80);
  p->Optionen = static_cast<uint8_t>(p->Optionen & ~HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit);
  for (int i = 0; i < 2; ++i) Sekunde();
  EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 80);
  // On again (its sensor chosen anew), the first correction waits its
  // whole interval.
  temperaturen[4] = 70.0;
  p->Optionen = static_cast<uint8_t>(p->Optionen | HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit);
  p->Ausgang_Vorlauf_Sensor1_Nr = 4;
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  for (int i = 0; i < 9; ++i) Sekunde();
  EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 80);
  Sekunde();
  EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 85);
}

// Downwards alike: at "Min." (set point 15.0 C, signal 15 %) a flow far
// above takes 5 % every 10 s down to a signal of 0, one step below it too,
// and no further; the first step up from there still shows 0. The relay
// runs all the while.
TEST_F(HeizungZyklus, TheFlowCorrectionTakesTheSignalDownToNothing) {
  MitVorlaufkorrektur(1);
  const struct {
    double vorlauf;
    int sekunden, signal;
  } schritte[] = {{15.0, 10, 15}, {90.0, 10, 10}, {90.0, 10, 5}, {90.0, 10, 0},
                  {90.0, 20, 0},  {10.0, 10, 0},  {10.0, 10, 5}};
  for (const auto& s : schritte) {
    temperaturen[4] = s.vorlauf;
    for (int i = 0; i < s.sekunden; ++i) Sekunde();
    EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, s.signal) << s.vorlauf;
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, 100) << s.vorlauf;
  }
}

TEST_F(HeizungZyklus, CountsRequestsAndRestartsTheCountOnANewRelay) {
  // Relay 1 runs without speed control; a request on relay 2 leaves it so.
  RelaisTeilA* eins = Relais_TeilA(Relais_GetRecord(1));
  ASSERT_NE(eins, nullptr);
  eins->Optionen = static_cast<uint8_t>(eins->Optionen & ~Relais_ODrehzahl_Bit);
  AnforderungEinrichten(0);
  for (int s = 0; s < 3; ++s) Sekunde();
  EXPECT_EQ(eins->Optionen & Relais_ODrehzahl_Bit, 0);
  const auto zaehler = [] { return HeizungRelaisAnforderung_TeilB(Heizung_GetRelaisFunktion(1)->anforderung); };
  EXPECT_EQ(zaehler()->AnzahlAnforderungen, 0);
  // The count waits for the store's next write.
  Persistents_SetStoreRequests(&kSpeicher);
  schreibAnfragen = 0;
  Anforderung(1)->Handbetrieb = 4;
  Sekunde();
  Sekunde();
  EXPECT_EQ(zaehler()->AnzahlAnforderungen, 1);
  EXPECT_EQ(schreibAnfragen, 0);
  Persistents_SetStoreRequests(nullptr);
  Anforderung(1)->Handbetrieb = 0;
  Sekunde();
  Anforderung(1)->Handbetrieb = 4;
  Sekunde();
  EXPECT_EQ(zaehler()->AnzahlAnforderungen, 2);
  // 9999 is followed by 0.
  Anforderung(1)->Handbetrieb = 0;
  Sekunde();
  zaehler()->AnzahlAnforderungen = 9999;
  Anforderung(1)->Handbetrieb = 4;
  Sekunde();
  EXPECT_EQ(zaehler()->AnzahlAnforderungen, 0);
  Sekunde();
  // A change of relay starts the count anew: the request still running
  // counts as the first on the new relay.
  zaehler()->AnzahlAnforderungen = 7;
  Anforderung(1)->Relais1_Nr = 3;
  Sekunde();
  EXPECT_EQ(zaehler()->AnzahlAnforderungen, 1);
  Sekunde();
  EXPECT_EQ(zaehler()->AnzahlAnforderungen, 1);
  // A change of the signal output alone does the same, and so does a change
  // made while the count shows 1; the cleared count waits for the store's
  // next write like the count itself.
  // The actuator's channel is set beforehand: only the count may ask for a
  // write.
  AktorTeilA* relais = Aktor_TeilA(Aktor_GetRecord(Anforderung(1)->ARelais1_Nr));
  AktorTeilA* ausgang = Aktor_TeilA(Aktor_GetRecord(Anforderung(1)->AAusgang1_Nr));
  ASSERT_NE(relais, nullptr);
  ASSERT_NE(ausgang, nullptr);
  const struct {
    int8_t *nr, *kanal;
    int8_t neu;
    int16_t vorher;
  } wechsel[] = {{&Anforderung(1)->Ausgang1_Nr, &ausgang->AusgangNr, 2, 7},
                 {&Anforderung(1)->Relais1_Nr, &relais->RelaisNr, 2, 1}};
  for (const auto& w : wechsel) {
    SCOPED_TRACE(testing::Message() << "to " << int{w.neu} << " from a count of " << w.vorher);
    zaehler()->AnzahlAnforderungen = w.vorher;
    *w.nr = w.neu;
    *w.kanal = w.neu;
    Persistents_SetStoreRequests(&kSpeicher);
    schreibAnfragen = 0;
    Sekunde();
    Persistents_SetStoreRequests(nullptr);
    EXPECT_EQ(zaehler()->AnzahlAnforderungen, 1);
    EXPECT_EQ(schreibAnfragen, 0);
    Sekunde();
    EXPECT_EQ(zaehler()->AnzahlAnforderungen, 1);
  }
}

TEST_F(HeizungZyklus, TheMinimumRunTimeHoldsTheRequestForItsMinutes) {
  // Asked for one second only: held on for the minute, shown as such.
  int sekunden = GehaltenNachEinerSekunde(1, 200, [](int sekunde) {
    EXPECT_EQ(AnforderungLive(1)->Status_Anzeige, 28) << sekunde;
    // The signal keeps the value it had when the demand ended.
    if (sekunde > 1) {
      EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, 80) << sekunde;
    }
  });
  EXPECT_EQ(sekunden, 60);
  // Fifty-nine seconds of activation are no full minute yet.
  EXPECT_EQ(AnforderungLive(1)->Status_AktuelleAktivierungDauer, 0);
  // A request of its own counts its full minutes from its start.
  Anforderung(1)->Handbetrieb = 4;
  for (int s = 0; s < 121; ++s) Sekunde();
  EXPECT_EQ(AnforderungLive(1)->Status_AktuelleAktivierungDauer, 2);
  // The minute counts from the request's start: a request longer than it
  // ends at once, one of thirty seconds is held to the end of the same
  // minute as the one-second request above.
  Anforderung(1)->Handbetrieb = 2;
  Sekunde();
  EXPECT_EQ(AnforderungLive(1)->Status, 9);
  Anforderung(1)->Handbetrieb = 4;
  for (int s = 0; s < 30; ++s) Sekunde();
  Anforderung(1)->Handbetrieb = 2;
  sekunden = 0;
  while (AnforderungLive(1)->Status == 10 && sekunden < 200) {
    Sekunde();
    ++sekunden;
  }
  EXPECT_EQ(sekunden, 31);
}

// A long minimum run time holds to its last second: twenty minutes after a
// request of one second are 1200 cycles, and the activation shows 19 full
// minutes at their end.
TEST_F(HeizungZyklus, ALongMinimumRunTimeHoldsToItsLastSecond) {
  int minuten = 0;
  const int sekunden =
      GehaltenNachEinerSekunde(20, 1300, [&](int) { minuten = AnforderungLive(1)->Status_AktuelleAktivierungDauer; });
  EXPECT_EQ(sekunden, 1200);
  EXPECT_EQ(minuten, 19);
}

// A pump's start and run-on modes as its load step takes them: mode 1 waits
// for the temperature, mode 2 for the time.
TEST_F(HeizungZyklus, ThePumpLoadsItsStartAndRunOnModes) {
  Umgebung* env = Regelung_GetUmgebung();
  int n = 1;
  while (n <= HEIZUNG_RELAIS_ANZAHL && HeizungRelaisPumpe_TeilA(Heizung_GetRelaisFunktion(n)->pumpe) == nullptr) ++n;
  ASSERT_LE(n, HEIZUNG_RELAIS_ANZAHL);
  HeizungRelaisPumpeTeilA* p = HeizungRelaisPumpe_TeilA(Heizung_GetRelaisFunktion(n)->pumpe);
  // Activated without a relay function (as from a settings file): the update
  // gives it one.
  p->Aktiviert_Modus = 1;
  p->Relais1_Funktion = 0;
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  Sekunde();
  EXPECT_NE(p->Relais1_Funktion, 0);
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZUNG_RELAIS_GRUPPE, static_cast<int8_t>(n), &k), 0);
  const struct {
    int anlauf, nachlauf;
    uint8_t einBedingung, verzoegerung, ausBedingung, nachlauf2;
  } faelle[] = {{0, 0, 0, 0, 0, 0}, {1, 2, 1, 0, 0, 1}, {2, 1, 0, 1, 1, 0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.anlauf << " " << f.nachlauf);
    p->Anlauf_Modus = static_cast<int8_t>(f.anlauf);
    p->Nachlauf_Modus = static_cast<int8_t>(f.nachlauf);
    ParallelrelaisRahmen r;
    Parallelrelais_RahmenVorgaben(&r);
    Tcc_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.aktiviert, 1);
    EXPECT_EQ(r.einBedingung, f.einBedingung);
    EXPECT_EQ(r.verzoegerungAn, f.verzoegerung);
    EXPECT_EQ(r.ausBedingung, f.ausBedingung);
    EXPECT_EQ(r.nachlaufAn, f.nachlauf2);
  }
  // Its times, its thresholds in the selected unit, its relay's function and
  // its sensor's.
  p->Anlauf_TAnlauf_C = 301;
  p->Anlauf_TAnlauf_F = 862;
  p->Anlauf_dtAnlauf = 17;
  p->Nachlauf_TNachlauf_C = 402;
  p->Nachlauf_TNachlauf_F = 1044;
  p->Nachlauf_dtNachlauf = 23;
  const HeizungRelaisPumpeTeilRam* pumpeLive = HeizungRelaisPumpe_TeilRam(Heizung_GetRelaisFunktion(n)->pumpe);
  for (const bool fahrenheit : {false, true}) {
    SCOPED_TRACE(fahrenheit);
    env->temperaturEinheit = fahrenheit ? 1 : 0;
    ParallelrelaisRahmen r;
    Parallelrelais_RahmenVorgaben(&r);
    Tcc_LadeParameter(env, &k, &r);
    env->temperaturEinheit = 0;
    EXPECT_EQ(r.verzoegerungsZeit, 17);
    EXPECT_EQ(r.nachlaufZeit, 23);
    EXPECT_EQ(r.einSchwelle, fahrenheit ? 862 : 301);
    EXPECT_EQ(r.ausSchwelle, fahrenheit ? 1044 : 402);
    EXPECT_EQ(r.anforderungsZiel, static_cast<uint16_t>(p->Relais1_Funktion));
    EXPECT_EQ(r.eingangsFunktion, static_cast<uint16_t>(pumpeLive->AnlaufNachlauf_Sensor1_Funktion));
  }
  // Deactivated by a raw write, its object still there: it loads as off.
  p->Aktiviert_Modus = 0;
  ParallelrelaisRahmen aus;
  Parallelrelais_RahmenVorgaben(&aus);
  Tcc_LadeParameter(env, &k, &aus);
  EXPECT_EQ(aus.aktiviert, 0);
  p->Aktiviert_Modus = 1;
  // The second valve: its relay function assigned on its update, loaded with
  // its activation.
  HeizungRelaisVentilTeilA* v = HeizungRelaisVentil_TeilA(Heizung_GetRelaisFunktion(6)->ventil);
  ASSERT_NE(v, nullptr);
  v->Aktiviert_Modus = 1;
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  Sekunde();
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZUNG_RELAIS_GRUPPE, 6, &k), 0);
  EXPECT_NE(v->Relais1_Funktion, 0);
  ParallelrelaisRahmen r;
  Parallelrelais_RahmenVorgaben(&r);
  r.aktiviert = 0;
  Tcc_LadeParameter(env, &k, &r);
  EXPECT_EQ(r.aktiviert, 1);
  EXPECT_EQ(r.anforderungsZiel, static_cast<uint16_t>(v->Relais1_Funktion));
}

// Each sensor is named on the update only while an option uses it: the
// boiler's by either protection, the flow's by the flow correction, the
// pump's by a start or run-on that waits for the temperature.
TEST_F(HeizungZyklus, EachSensorIsNamedOnlyWhileAnOptionUsesIt) {
  AnforderungEinrichten(0);
  HeizungRelaisAnforderungTeilA* a = Anforderung(1);
  const HeizungRelaisAnforderungTeilRam* live = AnforderungLive(1);
  HeizungRelaisPumpeTeilA* pumpe = HeizungRelaisPumpe_TeilA(Heizung_GetRelaisFunktion(3)->pumpe);
  const HeizungRelaisPumpeTeilRam* pumpeLive = HeizungRelaisPumpe_TeilRam(Heizung_GetRelaisFunktion(3)->pumpe);
  ASSERT_NE(pumpe, nullptr);
  pumpe->Aktiviert_Modus = 1;
  const uint8_t basis = a->Optionen;
  const struct {
    uint8_t optionen;
    int8_t anlauf, nachlauf;
    bool kessel, vorlauf, pumpeSensor;
  } faelle[] = {
      {0, 0, 0, false, false, false},
      {HeizungRelaisAnforderung_OKesselschutzMin_Bit, 1, 0, true, false, true},
      {HeizungRelaisAnforderung_OKesselschutzMax_Bit, 0, 1, true, false, true},
      {HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit, 2, 2, false, true, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.optionen} << " " << int{f.anlauf} << " " << int{f.nachlauf});
    a->Optionen = static_cast<uint8_t>(basis | f.optionen);
    pumpe->Anlauf_Modus = f.anlauf;
    pumpe->Nachlauf_Modus = f.nachlauf;
    Regelung_Initialize();
    Regelung_SetAnlaufZyklen(0);
    Sekunde();
    EXPECT_EQ(live->Kesselschutz_Sensor1_Funktion, f.kessel ? Tcc_ErzeugeEingangsFunktion(39, 1) : 0);
    EXPECT_EQ(live->Ausgang_Vorlauf_Sensor1_Funktion, f.vorlauf ? Tcc_ErzeugeEingangsFunktion(40, 1) : 0);
    EXPECT_EQ(pumpeLive->AnlaufNachlauf_Sensor1_Funktion, f.pumpeSensor ? Tcc_ErzeugeEingangsFunktion(72, 1) : 0);
  }
}

// A heat request whose record lacks its relay's or its output's function
// (from an older settings file) gets both on its update.
TEST_F(HeizungZyklus, TheUpdatePutsBackARequestsMissingFunction) {
  AnforderungEinrichten(0);
  Sekunde();
  HeizungRelaisAnforderungTeilA* a = Anforderung(1);
  const int16_t relais = a->ARelais1_Funktion;
  const int16_t ausgang = a->AAusgang1_Funktion;
  ASSERT_NE(relais, 0);
  ASSERT_NE(ausgang, 0);
  for (int16_t* fehlt : {&a->ARelais1_Funktion, &a->AAusgang1_Funktion}) {
    *fehlt = 0;
    Regelung_Initialize();
    Regelung_SetAnlaufZyklen(0);
    Sekunde();
    EXPECT_EQ(a->ARelais1_Funktion, relais);
    EXPECT_EQ(a->AAusgang1_Funktion, ausgang);
  }
}

// A pump, valve or heat request can be created while at least one relay is
// there, the last relay number included.
class RelaisErzeugen : public regelungtest::Fixture {};

TEST_F(RelaisErzeugen, AFunctionIsCreatedOnlyWithARelay) {
  for (const auto& [relais, erzeugt] : {std::pair{0, false}, {TCC_MAX_RELAIS, true}, {1, true}}) {
    SCOPED_TRACE(relais);
    Neustart();
    Tcc_InitialisiereUmgebung(env, 0);
    Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
    Tcc_SetBenutzerDaten(env, &zustand);
    if (relais != 0) Tcc_DefiniereRelais(env, static_cast<int8_t>(relais), 1);
    Heizung_RegisterRelaisFunktionen(env);
    EXPECT_EQ(Tcc_BlockObjektNeu(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_PUMPE, 0) != 0, erzeugt);
  }
}

TEST(HeizungSpannung, LinearMapWithEqualTemperaturesGivingTheFirstLevel) {
  EXPECT_EQ(Heizung_AnforderungSpannung(450, 100, 800, 10, 80), 45);
  EXPECT_EQ(Heizung_AnforderungSpannung(100, 100, 800, 10, 80), 10);
  for (int soll : {0, 300, 900}) EXPECT_EQ(Heizung_AnforderungSpannung(soll, 500, 500, 25, 80), 25) << soll;
}

// Request sources: consumers on relay 40 registered directly.
struct Quellen : HeizungZyklus {
  void SetUp() override {
    HeizungZyklus::SetUp();
    AnforderungEinrichten(2);
    Sekunde();
    env = Regelung_GetUmgebung();
  }

  // A consumer of block group g, class c, user number u, whose actuator
  // record sits on relay 40 and whose request is the value given.
  HeizungRelaisPaar Verbraucher(int aktor, uint8_t id, uint8_t index, int32_t wert) {
    const uint16_t f = Tcc_ErzeugeAktorFunktion(id, index);
    AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(aktor));
    a->Funktion = static_cast<int16_t>(f);
    a->RelaisNr = 40;
    EXPECT_NE(Tcc_DefiniereAktor(env, 1, 0, id, index, Aktor_GetFunktionOps()), 0);
    Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, f, 1, wert > 0 ? 75 : 85, wert);
    return HeizungRelaisPaar{static_cast<int16_t>(f), static_cast<int8_t>(aktor)};
  }

  static BlockKontext Kontext(uint8_t gruppe, uint8_t klasse, uint8_t nr) {
    BlockKontext k{};
    k.gruppe = gruppe;
    k.klasse = klasse;
    k.benutzerNr = nr;
    return k;
  }

  Umgebung* env = nullptr;
};

// A consumer taking a free record starts it afresh: whatever a former
// occupant left in it does not date the new request.
TEST_F(Quellen, ANewSourceStartsItsRecordAfresh) {
  HeizungQuelle* q = Heizung_GetAnforderungQuelle(1, 1);
  q->GruppeObjektName = 0;
  q->Zustaende = 1;
  q->LetzterZustandWechsel = 12345;
  const HeizungRelaisPaar paar = Verbraucher(50, 59, 1, 100);
  const BlockKontext k = Kontext(6, 1, 1);
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  ASSERT_EQ(q->GruppeObjektName, 0x060101u);
  EXPECT_EQ(q->Zustaende, 1);
  EXPECT_EQ(q->LetzterZustandWechsel, env->systemdatum);
  EXPECT_NE(env->systemdatum, 12345u);
}

// A record belongs to one consumer object and one relay function together:
// the same function from another object, or another function of the same
// object, takes a record of its own.
TEST_F(Quellen, ASourceIsKnownByItsObjectAndItsFunctionTogether) {
  const struct {
    const char* fall;
    int aktor1, aktor2;
    uint8_t index1, index2, nr1, nr2;
  } faelle[] = {
      {"the same function from another object", 50, 50, 1, 1, 1, 2},
      {"another function of the same object", 51, 52, 3, 4, 3, 3},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    const HeizungRelaisPaar erstes = Verbraucher(f.aktor1, 59, f.index1, 100);
    const HeizungRelaisPaar zweites =
        f.aktor2 == f.aktor1 ? erstes : Verbraucher(f.aktor2, 59, f.index2, 100);
    const BlockKontext k1 = Kontext(6, 1, f.nr1), k2 = Kontext(6, 1, f.nr2);
    Heizung_RegisterAnforderungQuelle(env, &k1, &erstes);
    Heizung_RegisterAnforderungQuelle(env, &k2, &zweites);
    const auto gefunden = [&](const BlockKontext& k, const HeizungRelaisPaar& paar) {
      const uint32_t name = 0x060001u | static_cast<uint32_t>(k.benutzerNr) << 8;
      for (int i = 1; i <= HEIZUNG_QUELLEN; ++i) {
        const HeizungQuelle* q = Heizung_GetAnforderungQuelle(1, i);
        if (q->GruppeObjektName == name && q->AktorFunktion == paar.Funktion) return true;
      }
      return false;
    };
    EXPECT_TRUE(gefunden(k1, erstes));
    EXPECT_TRUE(gefunden(k2, zweites));
  }
}

TEST_F(Quellen, ASilentSourceIsRemovedOnTheFourthAgeing) {
  const HeizungRelaisPaar paar = Verbraucher(50, 59, 1, 100);
  const BlockKontext k = Kontext(6, 1, 1);
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  HeizungQuelle* q = Heizung_GetAnforderungQuelle(1, 1);
  EXPECT_EQ(q->GruppeObjektName, 0x060101u);
  EXPECT_EQ(q->Zustaende & 1, 1);
  // Asking again, the consumer keeps its one record.
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  EXPECT_EQ(Heizung_GetAnforderungQuelle(1, 2)->GruppeObjektName, 0u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Heizung_AltereQuellen(1), 1) << i;
    EXPECT_EQ(q->GruppeObjektName, 0x060101u) << i;
  }
  EXPECT_EQ(Heizung_AltereQuellen(1), 0);
  EXPECT_EQ(q->GruppeObjektName, 0u);
  // A relay that is not 40 or 41 registers nothing.
  Aktor_TeilA(Aktor_GetRecord(50))->RelaisNr = 3;
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  EXPECT_EQ(q->GruppeObjektName, 0u);
  // Relay 41 is the second request's, once that is activated; a third has none.
  Aktor_TeilA(Aktor_GetRecord(50))->RelaisNr = 41;
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  ASSERT_NE(Heizung_GetAnforderungQuelle(2, 1), nullptr);
  EXPECT_EQ(Heizung_GetAnforderungQuelle(2, 1)->GruppeObjektName, 0u);
  Anforderung(2)->Aktiviert_Modus = 1;
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  EXPECT_EQ(q->GruppeObjektName, 0u);
  ASSERT_NE(Heizung_GetAnforderungQuelle(2, 1), nullptr);
  EXPECT_EQ(Heizung_GetAnforderungQuelle(2, 1)->GruppeObjektName, 0x060101u);
  EXPECT_NE(Heizung_GetAnforderungQuelle(2, HEIZUNG_QUELLEN), nullptr);
  EXPECT_EQ(Heizung_GetAnforderungQuelle(2, HEIZUNG_QUELLEN + 1), nullptr);
  EXPECT_EQ(Heizung_GetAnforderungQuelle(3, 1), nullptr);
  // Numbers outside 1 to 6 name the empty slot.
  for (const int n : {-1, 0, HEIZUNG_RELAIS_ANZAHL + 1})
    EXPECT_EQ(Heizung_GetRelaisFunktion(n)->anforderung, nullptr) << n;
}

// A request with a source asking shows "Aktiv", even while its minimum run
// time runs; without one it shows the minimum run time.
TEST_F(Quellen, ARequestingSourceShowsActiveBeforeTheMinimumRunTime) {
  Anforderung(1)->Optionen |= HeizungRelaisAnforderung_OMindestlaufzeit_Bit;
  Anforderung(1)->Mindestlaufzeit_tMin = 1;
  Anforderung(1)->Handbetrieb = 4;
  Sekunde();
  EXPECT_EQ(AnforderungLive(1)->Status_Anzeige, 28);
  const HeizungRelaisPaar paar = Verbraucher(50, 59, 1, 100);
  const BlockKontext k = Kontext(6, 1, 1);
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  Sekunde();
  EXPECT_EQ(AnforderungLive(1)->Status_Anzeige, 10);
}

TEST_F(Quellen, TheRequestAgesItsSourcesInEveryCycle) {
  const HeizungRelaisPaar paar = Verbraucher(50, 59, 1, 100);
  const BlockKontext k = Kontext(6, 1, 1);
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  HeizungQuelle* q = Heizung_GetAnforderungQuelle(1, 1);
  for (int i = 1; i <= 3; ++i) {
    Sekunde();
    EXPECT_EQ(q->Alter, i);
  }
  Sekunde();
  EXPECT_EQ(q->GruppeObjektName, 0u);
}

TEST_F(Quellen, TwentyThreeConsumersSortLongestRequestingFirstAndStably) {
  // Seven circuits (group 6) and sixteen heating optional functions (group 5);
  // every third one does not request; each starts at its own time.
  for (int i = 0; i < HEIZUNG_QUELLEN; ++i) {
    env->systemdatum = 1000u + static_cast<uint32_t>(i % 5);  // ties on purpose
    const bool kreis = i < 7;
    const int32_t wert = i % 3 == 2 ? 0 : 100;
    const HeizungRelaisPaar paar = Verbraucher(30 + i, kreis ? 59 : 60, static_cast<uint8_t>(kreis ? i + 1 : i - 6), wert);
    const BlockKontext k = Kontext(kreis ? 6 : 5, 1, static_cast<uint8_t>(kreis ? i + 1 : i - 6));
    Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  }
  const int32_t anfordernd = Heizung_AltereQuellen(1);
  EXPECT_EQ(anfordernd, 16);
  // A 24th consumer finds no free record.
  const HeizungRelaisPaar extra = Verbraucher(55, 61, 9, 100);
  const BlockKontext k = Kontext(5, 2, 9);
  Heizung_RegisterAnforderungQuelle(env, &k, &extra);

  uint32_t vorher = 0;
  int vorherIndex = -1;
  for (int i = 1; i <= HEIZUNG_QUELLEN; ++i) {
    const HeizungQuelle* q = Heizung_GetAnforderungQuelle(1, i);
    ASSERT_NE(q->GruppeObjektName, 0u) << i;
    EXPECT_NE(q->GruppeObjektName, 0x050209u) << "no room for a 24th source";
    const bool fordert = (q->Zustaende & 1) != 0;
    EXPECT_EQ(fordert, i <= 16) << i;
    // Registration order within equal start times: stable sort keeps it.
    const int index = static_cast<int>(Tcc_GetIndexByAktorFunktion(static_cast<uint16_t>(q->AktorFunktion))) +
                      (Tcc_GetIdByAktorFunktion(static_cast<uint16_t>(q->AktorFunktion)) == 60 ? 6 : -1);
    if (i == 1 || i == 17) {
      vorher = q->LetzterZustandWechsel;
    } else if (fordert) {
      EXPECT_GE(q->LetzterZustandWechsel, vorher) << i;  // longest requesting first
      if (q->LetzterZustandWechsel == vorher) {
        EXPECT_GT(index, vorherIndex) << i;
      }
    } else {
      EXPECT_LE(q->LetzterZustandWechsel, vorher) << i;  // most recent first
      if (q->LetzterZustandWechsel == vorher) {
        EXPECT_GT(index, vorherIndex) << i;
      }
    }
    vorher = q->LetzterZustandWechsel;
    vorherIndex = index;
  }
  EXPECT_EQ(Heizung_GetAnforderungQuelle(1, 1)->LetzterZustandWechsel, 1000u);
}

// With every record taken, the consumer sorted into the last one finds it
// again like the others: asking anew starts its age afresh.
TEST_F(Quellen, TheConsumerInTheLastRecordFindsItAgain) {
  for (int i = 0; i < HEIZUNG_QUELLEN; ++i) {
    const bool kreis = i < 7;
    const HeizungRelaisPaar paar = Verbraucher(30 + i, kreis ? 59 : 60, static_cast<uint8_t>(kreis ? i + 1 : i - 6), 100);
    const BlockKontext k = Kontext(kreis ? 6 : 5, 1, static_cast<uint8_t>(kreis ? i + 1 : i - 6));
    Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  }
  Heizung_AltereQuellen(1);
  HeizungQuelle* letzte = Heizung_GetAnforderungQuelle(1, HEIZUNG_QUELLEN);
  ASSERT_NE(letzte->GruppeObjektName, 0u);
  ASSERT_EQ(letzte->Alter, 1);
  const uint32_t name = letzte->GruppeObjektName;
  const HeizungRelaisPaar paar{letzte->AktorFunktion, 30};
  const BlockKontext k = Kontext(static_cast<uint8_t>(name >> 16), static_cast<uint8_t>(name & 0xFF),
                                 static_cast<uint8_t>(name >> 8));
  Heizung_RegisterAnforderungQuelle(env, &k, &paar);
  EXPECT_EQ(letzte->GruppeObjektName, name);
  EXPECT_EQ(letzte->Alter, 0);
}

TEST_F(Quellen, TheTemperatureLinkCarriesTheHighestRequestToTheSetPoint) {
  EXPECT_NE(AnforderungLive(1)->TemperaturAktorFunktion, 0);
  Aktor_TeilA(Aktor_GetRecord(50))->RelaisNr = 40;
  Aktor_TeilA(Aktor_GetRecord(51))->RelaisNr = 3;
  EXPECT_NE(Heizung_VerbindeTemperaturAnforderung(env, 50, 59, 1), 0);
  EXPECT_EQ(Heizung_VerbindeTemperaturAnforderung(env, 51, 59, 2), 0);
}

// Without its relay option the request has no boiler protection to run it.
TEST_F(HeizungZyklus, WithoutItsRelayOptionNothingRunsTheRequest) {
  AnforderungEinrichten(2);
  Anforderung(1)->Optionen &= static_cast<uint8_t>(~HeizungRelaisAnforderung_ORelais1_Bit);
  for (int s = 0; s < 3; ++s) Sekunde();
  EXPECT_EQ(AnforderungLive(1)->Status, 9);
  EXPECT_EQ(AnforderungLive(1)->Status_Anzeige, 9);
}

// A consumer asking 45.0 C through the temperature link runs the relay in
// "Auto"; manual "Aus" keeps it off all the same.
TEST_F(Quellen, ManualOffKeepsTheRelayOffAgainstAConsumersRequest) {
  const uint16_t temperatur = static_cast<uint16_t>(AnforderungLive(1)->TemperaturAktorFunktion);
  ASSERT_NE(temperatur, 0);
  for (const auto& [hand, relais] : {std::pair{2, 100}, {0, 0}, {2, 100}}) {
    SCOPED_TRACE(hand);
    Anforderung(1)->Handbetrieb = static_cast<int8_t>(hand);
    for (int s = 0; s < 2; ++s) {
      Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, temperatur, 1, 75, 450);
      Sekunde();
    }
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, relais);
  }
}

// The smallest request above zero, 0.1 C, is a request: the set point goes
// to the minimum (10.0 C, 1.0 V) and the signal follows; a request of 0
// shows no set point and leaves the signal at 0.
TEST_F(Quellen, TheSmallestRequestAboveZeroSetsThePoint) {
  const uint16_t temperatur = static_cast<uint16_t>(AnforderungLive(1)->TemperaturAktorFunktion);
  ASSERT_NE(temperatur, 0);
  const struct {
    int32_t wert, sollC, signal;
  } faelle[] = {{1, 100, 10}, {0, 9999, 0}, {1, 100, 10}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wert);
    for (int s = 0; s < 2; ++s) {
      Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, temperatur, 1, 75, f.wert);
      Sekunde();
    }
    EXPECT_EQ(AnforderungLive(1)->Status_SollTemperatur_C, f.sollC);
    EXPECT_EQ(Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert, f.signal);
  }
}

// Switching a heat request, pump or valve on through its setting creates it
// at once (its settings anew, its relay function assigned); setting the same
// value again leaves it as it is; switching it off deletes it and its
// settings with it. Each heat request, pump and valve.
TEST_F(HeizungZyklus, SwitchingAFunctionOnCreatesItAndOffDeletesIt) {
  const struct {
    const char *aktiviert, *funktion, *hand, *status;
  } arten[] = {
      {"Heizung_RelaisAnforderung1_Aktiviert_Modus", "Heizung_RelaisAnforderung1_ARelais1_Funktion",
       "Heizung_RelaisAnforderung1_Handbetrieb", "Heizung_RelaisAnforderung1_Status"},
      {"Heizung_RelaisAnforderung2_Aktiviert_Modus", "Heizung_RelaisAnforderung2_ARelais1_Funktion",
       "Heizung_RelaisAnforderung2_Handbetrieb", "Heizung_RelaisAnforderung2_Status"},
      {"Heizung_RelaisPumpe1_Aktiviert_Modus", "Heizung_RelaisPumpe1_Relais1_Funktion", "Heizung_RelaisPumpe1_Handbetrieb",
       "Heizung_RelaisPumpe1_Status"},
      {"Heizung_RelaisPumpe2_Aktiviert_Modus", "Heizung_RelaisPumpe2_Relais1_Funktion", "Heizung_RelaisPumpe2_Handbetrieb",
       "Heizung_RelaisPumpe2_Status"},
      {"Heizung_RelaisVentil1_Aktiviert_Modus", "Heizung_RelaisVentil1_Relais1_Funktion",
       "Heizung_RelaisVentil1_Handbetrieb", "Heizung_RelaisVentil1_Status"},
      {"Heizung_RelaisVentil2_Aktiviert_Modus", "Heizung_RelaisVentil2_Relais1_Funktion",
       "Heizung_RelaisVentil2_Handbetrieb", "Heizung_RelaisVentil2_Status"},
  };
  Sekunde();
  // Creating puts no function on a relay: relay 1 keeps its speed option.
  RelaisTeilA* eins = Relais_TeilA(Relais_GetRecord(1));
  ASSERT_NE(eins, nullptr);
  eins->Optionen = static_cast<uint8_t>(eins->Optionen & ~Relais_ODrehzahl_Bit);
  for (const auto& a : arten) {
    SCOPED_TRACE(a.aktiviert);
    const int32_t vorgabe = Lies(a.hand);
    const int32_t anders = vorgabe == 4 ? 3 : 4;
    ASSERT_EQ(Lies(a.funktion), 0);
    Setze(a.hand, anders);
    Values_SetById(Values_FindIdByName(a.aktiviert), 1);
    EXPECT_EQ(Lies(a.aktiviert), 1);
    EXPECT_NE(Lies(a.funktion), 0);
    EXPECT_EQ(Lies(a.hand), vorgabe);
    EXPECT_EQ(eins->Optionen & Relais_ODrehzahl_Bit, 0);
    Sekunde();
    Setze(a.hand, anders);
    Values_SetById(Values_FindIdByName(a.aktiviert), 1);
    Sekunde();
    EXPECT_EQ(Lies(a.hand), anders);
    EXPECT_NE(Lies(a.status), 0);
    Values_SetById(Values_FindIdByName(a.aktiviert), 0);
    EXPECT_EQ(Lies(a.hand), vorgabe);
    EXPECT_EQ(Lies(a.funktion), 0);
    // Its live values go with it.
    EXPECT_EQ(Lies(a.status), 0);
    Sekunde();
  }
}

// Of two functions of one class, switching the second off deletes it and
// leaves the first, whatever number each shows.
TEST_F(HeizungZyklus, SwitchingTheSecondOfAClassOffLeavesTheFirst) {
  for (const char* art : {"RelaisAnforderung", "RelaisPumpe", "RelaisVentil"}) {
    SCOPED_TRACE(art);
    const std::string eins = std::string("Heizung_") + art + "1_", zwei = std::string("Heizung_") + art + "2_";
    const char* funktion = std::string(art) == "RelaisAnforderung" ? "ARelais1_Funktion" : "Relais1_Funktion";
    Values_SetById(Values_FindIdByName((eins + "Aktiviert_Modus").c_str()), 1);
    Sekunde();
    Values_SetById(Values_FindIdByName((zwei + "Aktiviert_Modus").c_str()), 1);
    Sekunde();
    Values_SetById(Values_FindIdByName((zwei + "Aktiviert_Modus").c_str()), 0);
    EXPECT_EQ(Lies((zwei + funktion).c_str()), 0);
    EXPECT_NE(Lies((eins + funktion).c_str()), 0);
    Sekunde();
    EXPECT_EQ(Lies((eins + "Aktiviert_Modus").c_str()), 1);
    // A second set on but not yet created, switched off, leaves the first too.
    Setze((zwei + "Aktiviert_Modus").c_str(), 1);
    Values_SetById(Values_FindIdByName((zwei + "Aktiviert_Modus").c_str()), 0);
    EXPECT_NE(Lies((eins + funktion).c_str()), 0);
    Values_SetById(Values_FindIdByName((eins + "Aktiviert_Modus").c_str()), 0);
    EXPECT_EQ(Lies((eins + funktion).c_str()), 0);
    Sekunde();
  }
}

// The list names each function switched on by its class (request 1, pump 2,
// valve 3) and its number within the class; one switched off shows no name.
TEST_F(HeizungZyklus, TheListNamesEachActiveFunctionByClassAndNumber) {
  Sekunde();
  const auto name = [](int n) -> uint16_t* {
    const HeizungRelaisSlot* s = Heizung_GetRelaisFunktion(n);
    if (HeizungRelaisAnforderungTeilRam* a = HeizungRelaisAnforderung_TeilRam(s->anforderung)) return &a->Name;
    if (HeizungRelaisPumpeTeilRam* p = HeizungRelaisPumpe_TeilRam(s->pumpe)) return &p->Name;
    return &HeizungRelaisVentil_TeilRam(s->ventil)->Name;
  };
  const char* aktiviert[] = {"Heizung_RelaisAnforderung2_Aktiviert_Modus", "Heizung_RelaisPumpe1_Aktiviert_Modus",
                             "Heizung_RelaisVentil2_Aktiviert_Modus"};
  for (const char* a : aktiviert) Values_SetById(Values_FindIdByName(a), 1);
  for (int n = 1; n <= HEIZUNG_RELAIS_ANZAHL; ++n) *name(n) = 0x5555;
  Heizung_RefreshRelaisFunktionList(Regelung_GetUmgebung());
  const uint16_t erwartet[HEIZUNG_RELAIS_ANZAHL] = {0, 0x0201, 0x0102, 0, 0, 0x0203};
  for (int n = 1; n <= HEIZUNG_RELAIS_ANZAHL; ++n) EXPECT_EQ(*name(n), erwartet[n - 1]) << n;
  Values_SetById(Values_FindIdByName(aktiviert[2]), 0);
  Heizung_RefreshRelaisFunktionList(Regelung_GetUmgebung());
  EXPECT_EQ(*name(6), 0);
  EXPECT_EQ(*name(3), 0x0102);
}

// The system optional-function slots.
TEST_F(HeizungZyklus, RetiredTypeFreesItsSlotAndFullSlotsOfferNoNewFunction) {
  EXPECT_EQ(Anlage_HasFreeWf(), 1);
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) Anlage_WfParameter(n)->Nr = 1;
  EXPECT_EQ(Anlage_HasFreeWf(), 0);
  Anlage_WfParameter(5)->Type = ANLAGE_WF_ZIRKULATION_ALT;
  Sekunde();
  EXPECT_EQ(Anlage_WfParameter(5)->Type, 0);
  EXPECT_EQ(Anlage_WfParameter(5)->Nr, 0);
  EXPECT_EQ(Anlage_HasFreeWf(), 1);
  EXPECT_EQ(Anlage_GetWf(0)->knoten, nullptr);
  EXPECT_EQ(Anlage_GetWf(17)->knoten, nullptr);
}

TEST_F(HeizungZyklus, SolidFuelBoilerQueriesAndSortedList) {
  Anlage_WfParameter(3)->Type = ANLAGE_WF_FESTSTOFFKESSEL;
  Anlage_WfParameter(3)->Nr = 2;
  Anlage_WfParameter(4)->Type = ANLAGE_WF_PARALLELRELAIS;
  Anlage_WfParameter(4)->Nr = 1;
  Anlage_WfParameter(7)->Type = ANLAGE_WF_PARALLELRELAIS;
  Anlage_WfParameter(7)->Nr = 2;
  Anlage_WfParameter(9)->Type = ANLAGE_WF_MISCHER;
  Anlage_WfParameter(9)->Nr = 1;
  Sekunde();
  EXPECT_EQ(Anlage_IsFeststoffkesselVorhanden(), 1);
  Anlage_WfLive(3)->Status = 10;
  EXPECT_EQ(Anlage_IsFeststoffkesselAktiv(nullptr, 0x02), 1);
  EXPECT_EQ(Anlage_IsFeststoffkesselAktiv(nullptr, 0x01), 0);

  Anlage_RefreshWfList(Regelung_GetUmgebung());
  // Two parallel relays show numbers 1 and 2, the single mixer number 0.
  EXPECT_EQ(Anlage_WfLive(4)->Name, 0x0101);
  EXPECT_EQ(Anlage_WfLive(7)->Name, 0x0201);
  EXPECT_EQ(Anlage_WfLive(9)->Name, 0x0002);
  EXPECT_EQ(Anlage_WfLive(4)->MenuId, 84 + 3);
  EXPECT_EQ(Anlage_WfLive(7)->StatusMenuId, 646 + 6);
  int gefunden = 0;
  for (int k = 1; k <= ANLAGE_WF_ANZAHL; ++k) {
    const int32_t name = Values_GetById(Anlage_GetWf(k)->sortName);
    if (name != 0) ++gefunden;
    else EXPECT_EQ(Values_GetById(Anlage_GetWf(k)->sortMenuId), 0xFFFF) << k;
  }
  EXPECT_EQ(gefunden, 4);
  EXPECT_EQ(Values_GetById(ValueId_Anlage_NeueWfTypeParallelrelais_Name) & 0xFF, 1);
}

// A relay slot's instance data stay with its class and start zeroed, to the
// last byte, when the slot runs another class; the last slot alike.
TEST_F(HeizungZyklus, ARelaySlotTakenByAnotherClassGetsCleanInstanceData) {
  Sekunde();
  BlockKontext k{};
  k.gruppe = HEIZUNG_RELAIS_GRUPPE;
  k.objekt = HEIZUNG_RELAIS_ANZAHL;
  const auto daten = [&](uint8_t klasse) {
    k.klasse = klasse;
    return static_cast<uint8_t*>(Tcc_GetInstanzDaten(Regelung_GetUmgebung(), &k));
  };
  const uint8_t folge[] = {HEIZUNG_KLASSE_ANFORDERUNG, HEIZUNG_KLASSE_PUMPE, HEIZUNG_KLASSE_VENTIL,
                           HEIZUNG_KLASSE_ANFORDERUNG};
  bool erste = true;  // the data earlier runs left behind
  for (const uint8_t klasse : folge) {
    SCOPED_TRACE(int{klasse});
    uint8_t* d = daten(klasse);
    ASSERT_NE(d, nullptr);
    if (!erste) {
      EXPECT_EQ(d[0], 0);
      EXPECT_EQ(d[HEIZUNG_RELAIS_DATEN - 1], 0);
    }
    erste = false;
    d[0] = 0x5A;
    d[HEIZUNG_RELAIS_DATEN - 1] = 0xA5;
    EXPECT_EQ(daten(klasse)[0], 0x5A);
    EXPECT_EQ(daten(klasse)[HEIZUNG_RELAIS_DATEN - 1], 0xA5);
  }
  k.objekt = HEIZUNG_RELAIS_ANZAHL + 1;
  EXPECT_EQ(Tcc_GetInstanzDaten(Regelung_GetUmgebung(), &k), nullptr);
  k.objekt = 0;
  EXPECT_EQ(Tcc_GetInstanzDaten(Regelung_GetUmgebung(), &k), nullptr);
}

TEST_F(HeizungZyklus, ReusedSlotGetsCleanInstanceData) {
  Anlage_WfParameter(2)->Type = ANLAGE_WF_MISCHER;
  Anlage_WfParameter(2)->Nr = 1;
  Sekunde();
  BlockKontext k{};
  k.gruppe = ANLAGE_WF_GRUPPE;
  k.klasse = ANLAGE_WF_MISCHER;
  k.objekt = 2;
  uint8_t* daten = static_cast<uint8_t*>(Anlage_GetWfInstanzDaten(Regelung_GetUmgebung(), &k));
  ASSERT_NE(daten, nullptr);
  daten[0] = 0x5A;
  EXPECT_EQ(static_cast<uint8_t*>(Anlage_GetWfInstanzDaten(Regelung_GetUmgebung(), &k))[0], 0x5A);
  k.klasse = ANLAGE_WF_PARALLELRELAIS;
  EXPECT_EQ(static_cast<uint8_t*>(Anlage_GetWfInstanzDaten(Regelung_GetUmgebung(), &k))[0], 0);
  k.objekt = 17;
  EXPECT_EQ(Anlage_GetWfInstanzDaten(Regelung_GetUmgebung(), &k), nullptr);
}

}  // namespace
