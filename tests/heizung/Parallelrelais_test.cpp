// The parallel-relay unit: its four states driven by a reference relay, with
// delay, run-on, input conditions, inversion and the minimum value.
#include <gtest/gtest.h>

#include <utility>

#include "heizung/Anlage_Wf.h"
#include "heizung/Parallelrelais.h"
#include "regelung/RegelungTestUmgebung.h"

namespace {

struct Schritt {
  uint8_t bezug;  // reference relay: 0 off, 100 on, other values through the relay minimum
  uint8_t status;
  uint8_t ausgabeZustand;
  uint8_t phase;
  uint16_t rest;
};

struct ParallelrelaisTest : regelungtest::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    Tcc_DefiniereRelais(env, 2, 1);
    Tcc_DefiniereEingang(env, 3, 1, 0x01);
    Parallelrelais_RahmenVorgaben(&rahmen);
    rahmen.bezugsRelais = 2;
  }

  void Bezug(uint8_t wert) {
    if (wert == 0) {
      Tcc_SetRelaisBetriebsart(env, 2, TCC_BETRIEBSART_AUS);
    } else if (wert == 100) {
      Tcc_SetRelaisBetriebsart(env, 2, TCC_BETRIEBSART_EIN_RELAIS);
    } else {
      Tcc_SetRelaisMinimum(env, 2, wert);
      Tcc_SetRelaisBetriebsart(env, 2, TCC_BETRIEBSART_MINIMUM);
    }
  }

  // Runs the steps and checks state, output and phase after each.
  void Lauf(const std::vector<Schritt>& schritte) {
    int i = 0;
    for (const Schritt& s : schritte) {
      Bezug(s.bezug);
      ParallelrelaisRahmen r = rahmen;
      Parallelrelais_Algorithmus(env, &r, &daten);
      EXPECT_EQ(r.status, s.status) << "step " << i;
      EXPECT_EQ(daten.zustand, s.ausgabeZustand) << "step " << i;
      EXPECT_EQ(r.phase, s.phase) << "step " << i;
      EXPECT_EQ(r.phasenRestzeit, s.rest) << "step " << i;
      ++i;
    }
  }

  ParallelrelaisRahmen rahmen{};
  ParallelrelaisDaten daten{};
};

constexpr uint8_t AUS = PARALLELRELAIS_AUS;
constexpr uint8_t VERZ = PARALLELRELAIS_VERZOEGERUNG;
constexpr uint8_t EIN = PARALLELRELAIS_EIN;
constexpr uint8_t NACH = PARALLELRELAIS_NACHLAUF;

TEST_F(ParallelrelaisTest, WithoutDelayTheRiseReachesOnInTheSameCycle) {
  Lauf({{0, 9, AUS, 0, 0}, {100, 10, EIN, 0, 0}, {100, 10, EIN, 0, 0}, {0, 9, AUS, 0, 0}});
}

// A delay and a run-on time kept with their options off count nothing: the
// relay follows its reference at once both ways.
TEST_F(ParallelrelaisTest, TimesKeptWithTheirOptionsOffCountNothing) {
  rahmen.verzoegerungsZeit = 3;
  rahmen.nachlaufZeit = 2;
  Lauf({{0, 9, AUS, 0, 0}, {100, 10, EIN, 0, 0}, {0, 9, AUS, 0, 0}, {100, 10, EIN, 0, 0}});
}

TEST_F(ParallelrelaisTest, DelayAndRunOnCountCycles) {
  rahmen.verzoegerungAn = 1;
  rahmen.verzoegerungsZeit = 3;
  rahmen.nachlaufAn = 1;
  rahmen.nachlaufZeit = 2;
  Lauf({{100, 9, VERZ, 1, 2},
        {100, 9, VERZ, 1, 1},
        {100, 9, VERZ, 1, 0},
        {100, 10, EIN, 0, 0},  // three cycles after the rise
        {0, 10, NACH, 2, 1},
        {100, 10, EIN, 0, 0},  // rising in run-on goes back on at once
        {0, 10, NACH, 2, 1},
        {0, 10, NACH, 2, 0},
        {0, 9, AUS, 0, 0},
        // The reference falling during the delay ends it.
        {100, 9, VERZ, 1, 2},
        {0, 9, AUS, 0, 0}});
  // A reference at part load, even at 1 %, starts the delay and ends the run-on.
  Lauf({{1, 9, VERZ, 1, 2}, {1, 9, VERZ, 1, 1}, {1, 9, VERZ, 1, 0}, {1, 10, EIN, 0, 0}, {0, 10, NACH, 2, 1},
        {1, 10, EIN, 0, 0}});
}

TEST_F(ParallelrelaisTest, TheSystemFunctionLoadsItsTimesInMinutesAndNoMinimum) {
  Anlage_WfTeilA* p = Anlage_WfParameter(1);
  p->Optionen1 = static_cast<uint8_t>(Anlage_Wf_Parallelrelais_ONachlauf_Bit | Anlage_Wf_Parallelrelais_OVerzoegerung_Bit);
  p->Parallelrelais_dtNachlauf = 2;
  p->Parallelrelais_dtVerzoegerung = 3;
  BlockKontext k{};
  k.objekt = 1;
  ParallelrelaisRahmen r;
  Parallelrelais_RahmenVorgaben(&r);
  Anlage_Parallelrelais_LadeParameter(env, &k, &r);
  EXPECT_EQ(r.nachlaufZeit, 120);
  EXPECT_EQ(r.verzoegerungsZeit, 180);
  EXPECT_EQ(r.minimum, 0);
}

// Each option from its own bit, the reference as a relay or a signal output,
// and the request on the function's own relay.
TEST_F(ParallelrelaisTest, TheSystemFunctionLoadsEachOptionAndItsReference) {
  Anlage_WfTeilA* p = Anlage_WfParameter(1);
  p->Relais1_Funktion = 0x1305;
  const struct {
    uint8_t optionen;
    int16_t bezug;
    uint8_t nachlauf, verzoegerung, relais, ausgang;
  } faelle[] = {
      {Anlage_Wf_Parallelrelais_ONachlauf_Bit, 0x100 | 5, 1, 0, 5, 0},
      {Anlage_Wf_Parallelrelais_OVerzoegerung_Bit, 0x200 | 3, 0, 1, 0, 3},
      {0, 0, 0, 0, 0, 0},
  };
  BlockKontext k{};
  k.objekt = 1;
  for (const auto& f : faelle) {
    SCOPED_TRACE(int{f.optionen});
    p->Optionen1 = f.optionen;
    p->Bezugsrelais1_Nr = f.bezug;
    ParallelrelaisRahmen r;
    Parallelrelais_RahmenVorgaben(&r);
    Anlage_Parallelrelais_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.nachlaufAn, f.nachlauf);
    EXPECT_EQ(r.verzoegerungAn, f.verzoegerung);
    EXPECT_EQ(r.bezugsRelais, f.relais);
    EXPECT_EQ(r.bezugsAusgang, f.ausgang);
    EXPECT_EQ(r.anforderungsZiel, 0x1305);
  }
}

// The status page shows the delay as "Verzögerung" (17) and the run-on as
// "Nachlauf" (16), each with its time left; on and off show no phase.
TEST_F(ParallelrelaisTest, TheStoreStepShowsThePhaseAndItsTimeLeft) {
  BlockKontext k{};
  k.objekt = 1;
  Anlage_WfTeilRam* live = Anlage_WfLive(1);
  const struct {
    uint8_t phase;
    int8_t status, anzeige;
    uint16_t rest, restAnzeige;
  } faelle[] = {{1, 9, 17, 42, 42}, {2, 10, 16, 7, 7}, {0, 10, 0, 5, 0}, {0, 9, 0, 0, 0}};
  for (const auto& f : faelle) {
    ParallelrelaisRahmen r = rahmen;
    r.phase = f.phase;
    r.status = static_cast<uint8_t>(f.status);
    r.phasenRestzeit = f.rest;
    Anlage_Parallelrelais_SpeichereErgebnisse(env, &k, &r, nullptr);
    EXPECT_EQ(live->Status, f.status) << int(f.phase);
    EXPECT_EQ(live->Status_Phase, f.anzeige) << int(f.phase);
    EXPECT_EQ(live->Status_PhaseTimer, f.restAnzeige) << int(f.phase);
  }
}

TEST_F(ParallelrelaisTest, RunOnKeepsTheLastValueAndTheMinimumRaisesIt) {
  rahmen.nachlaufAn = 1;
  rahmen.nachlaufZeit = 5;
  rahmen.relaisFunktion = 0;
  // The system function passes the value through (minimum 0) ...
  rahmen.minimum = 0;
  Bezug(40);
  Parallelrelais_Algorithmus(env, &rahmen, &daten);
  EXPECT_EQ(daten.wert, 40);
  Bezug(0);
  Parallelrelais_Algorithmus(env, &rahmen, &daten);
  EXPECT_EQ(daten.zustand, NACH);
  EXPECT_EQ(daten.wert, 40);
  // The smallest reference ends the run-on and is passed on; so is the
  // smallest after a delay-free rise.
  for (const uint8_t zustand : {NACH, AUS}) {
    daten.zustand = zustand;
    Bezug(1);
    Parallelrelais_Algorithmus(env, &rahmen, &daten);
    EXPECT_EQ(daten.zustand, EIN) << int{zustand};
    EXPECT_EQ(daten.wert, 1) << int{zustand};
  }
  Bezug(0);
  Parallelrelais_Algorithmus(env, &rahmen, &daten);
  // ... and with the default minimum 100 any nonzero output is raised, an
  // output of 0 stays 0.
  ParallelrelaisRahmen standard;
  Parallelrelais_RahmenVorgaben(&standard);
  EXPECT_EQ(standard.minimum, 100);
  EXPECT_EQ(standard.aktiviert, 1);
  standard.bezugsRelais = 2;
  standard.anforderungsZiel = Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, 99, 1, nullptr);
  ASSERT_NE(standard.anforderungsZiel, 0);
  ParallelrelaisDaten d{};
  for (const auto& [bezug, ausgabe] : {std::pair{40, 100}, {0, 0}, {100, 100}}) {
    Bezug(static_cast<uint8_t>(bezug));
    Parallelrelais_Algorithmus(env, &standard, &d);
    uint8_t prioritaet = 0;
    int32_t wert = -1;
    Tcc_GetEingangsWertByAktorFunktion(env, standard.anforderungsZiel, 1, &prioritaet, &wert);
    EXPECT_EQ(wert, ausgabe) << bezug;
  }
}

// Waiting on its input condition (S3 unreadable) far longer than any delay,
// the time stops at its top instead of starting over, which would run the
// delay again.
TEST_F(ParallelrelaisTest, ALongWaitForTheConditionDoesNotStartTheDelayAgain) {
  rahmen.verzoegerungAn = 1;
  rahmen.verzoegerungsZeit = 60;
  rahmen.einBedingung = 1;
  rahmen.einSchwelle = 500;
  rahmen.eingangsFunktion = Tcc_DefiniereEingangsFunktion(env, 3, 0x01, 72, 1);
  Bezug(100);
  for (int i = 0; i < 70000; ++i) Parallelrelais_Algorithmus(env, &rahmen, &daten);
  EXPECT_EQ(daten.zustand, VERZ);
  EXPECT_EQ(daten.zeit, 0xFFFF);
}

TEST_F(ParallelrelaisTest, InversionDisablingAndNoReference) {
  rahmen.invertiert = 1;
  // Without run-on the run-on state ends in the cycle it starts; a reference
  // at part load, even at 1 %, counts as on.
  Lauf({{0, 10, EIN, 0, 0}, {100, 9, AUS, 0, 0}, {40, 9, AUS, 0, 0}, {1, 9, AUS, 0, 0}});
  // A reference that is off passes on full, not more.
  Lauf({{0, 10, EIN, 0, 0}});
  EXPECT_EQ(daten.wert, 100);

  ParallelrelaisRahmen aus = rahmen;
  aus.aktiviert = 0;
  daten.zustand = EIN;
  aus.phase = 2;
  aus.phasenRestzeit = 7;
  Parallelrelais_Algorithmus(env, &aus, &daten);
  EXPECT_EQ(aus.status, 6);
  EXPECT_EQ(daten.zustand, AUS);
  // Switched off it shows neither a delay nor a run-on.
  EXPECT_EQ(aus.phase, 0);
  EXPECT_EQ(aus.phasenRestzeit, 0);

  // Neither reference relay nor output, as pump and valve load it: off.
  ParallelrelaisRahmen ohne;
  Parallelrelais_RahmenVorgaben(&ohne);
  for (int i = 0; i < 3; ++i) Parallelrelais_Algorithmus(env, &ohne, &daten);
  EXPECT_EQ(ohne.status, 9);
  EXPECT_EQ(daten.zustand, AUS);
}

// A signal output as the reference switches it like a reference relay.
TEST_F(ParallelrelaisTest, ARunningSignalOutputSwitchesItOn) {
  Tcc_DefiniereAusgang(env, 1, 1, 0);
  rahmen.bezugsRelais = 0;
  rahmen.bezugsAusgang = 1;
  for (const auto& [modus, zustand] : {std::pair{TCC_BETRIEBSART_EIN, EIN}, {TCC_BETRIEBSART_AUS, AUS}}) {
    Tcc_SetAusgangBetriebsart(env, 1, modus);
    Parallelrelais_Algorithmus(env, &rahmen, &daten);
    EXPECT_EQ(daten.zustand, zustand) << int{modus};
  }
}

// With a relay and an output as references the larger of the two is passed
// on, at most 100 %.
TEST_F(ParallelrelaisTest, TheLargerReferenceIsPassedOnAtMostFull) {
  Tcc_DefiniereAusgang(env, 1, 1, 0);
  rahmen.bezugsAusgang = 1;
  rahmen.minimum = 0;
  const struct {
    uint8_t relais;
    uint16_t ausgang;
    uint8_t wert;
  } faelle[] = {{40, 0, 40}, {0, 70, 70}, {40, 70, 70}, {70, 40, 70}, {0, 150, 100}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.relais} << " " << f.ausgang);
    Bezug(f.relais);
    Tcc_SetAusgangMinimum(env, 1, f.ausgang);
    Tcc_SetAusgangBetriebsart(env, 1, f.ausgang == 0 ? TCC_BETRIEBSART_AUS : TCC_BETRIEBSART_MINIMUM);
    daten = ParallelrelaisDaten{};
    Parallelrelais_Algorithmus(env, &rahmen, &daten);
    EXPECT_EQ(daten.zustand, EIN);
    EXPECT_EQ(daten.wert, f.wert);
  }
}

// The create query asks for one free relay that is not a pseudo relay,
// wherever it is numbered.
TEST_F(ParallelrelaisTest, TheCreateQueryNeedsOneFreeRealRelayAnywhere) {
  const struct {
    int8_t relais;
    uint8_t typ, erlaubt;
  } faelle[] = {{1, 1, 1}, {TCC_MAX_RELAIS, 1, 1}, {TCC_MAX_RELAIS, 7, 0}};
  static Umgebung leer;
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.relais} << " " << int{f.typ});
    Tcc_InitialisiereUmgebung(&leer, 0);
    Tcc_DefiniereRelais(&leer, f.relais, f.typ);
    EXPECT_EQ(Anlage_Parallelrelais_CreateQuery(&leer, nullptr), f.erlaubt);
  }
}

TEST_F(ParallelrelaisTest, OnConditionWaitsForAValidReadingAboveItsThreshold) {
  rahmen.eingangsFunktion = Tcc_DefiniereEingangsFunktion(env, 3, 0x01, 72, 1);
  rahmen.einBedingung = 1;
  rahmen.einSchwelle = 600;
  rahmen.ausBedingung = 1;
  rahmen.ausSchwelle = 500;
  // S3 has no valid reading: switching on waits in the delay state for ever.
  Bezug(100);
  for (int i = 0; i < 5; ++i) Parallelrelais_Algorithmus(env, &rahmen, &daten);
  EXPECT_EQ(daten.zustand, VERZ);
  EXPECT_EQ(rahmen.phase, 1);
  EXPECT_EQ(rahmen.status, 9);
  // Without the on condition it goes on; the off condition then keeps the
  // run-on only while the reading is valid and high: here it ends at once.
  rahmen.einBedingung = 0;
  Parallelrelais_Algorithmus(env, &rahmen, &daten);
  EXPECT_EQ(daten.zustand, EIN);
  Bezug(0);
  Parallelrelais_Algorithmus(env, &rahmen, &daten);
  EXPECT_EQ(daten.zustand, AUS);
  // With a valid reading: on from the on threshold itself, the run-on held
  // down to the off threshold itself.
  rahmen.einBedingung = 1;
  SensorTeilRam* s3 = Sensor_TeilRam(Sensor_GetRecord(3));
  s3->Status = 7;
  const struct {
    uint8_t bezug;
    int16_t t;
    uint8_t zustand;
  } schritte[] = {{100, 599, VERZ}, {100, 600, EIN}, {0, 500, NACH}, {0, 499, AUS}};
  for (const auto& s : schritte) {
    Bezug(s.bezug);
    s3->Wert_C = s.t;
    s3->Wert_F = static_cast<int16_t>(s.t * 9 / 5 + 320);
    Parallelrelais_Algorithmus(env, &rahmen, &daten);
    EXPECT_EQ(daten.zustand, s.zustand) << s.t;
  }
}

}  // namespace
