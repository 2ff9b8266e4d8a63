// The channels and counters at the ends of their ranges: the settings a
// function's record writes into relay 1, a middle relay, the last relay and
// the signal outputs; the flow totals' millionths and litres at their carry;
// the pulse meter's start, its edges and its time-out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Persistents_Blocks.h"
#include "RegelungTestUmgebung.h"
#include "Tvm_App.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Busdaten.h"
#include "regelung/Regelung_Impuls.h"
#include "regelung/Regelung_Messung.h"

namespace {

using regelungtest::AktorA;
using regelungtest::AusgangA;
using regelungtest::RelaisA;

constexpr uint16_t F = (2 << 8) | 19;

class Kanalgrenzen : public regelungtest::Fixture {
 protected:
  void SetUp() override {
    regelungtest::Fixture::SetUp();
    Kanaele();
  }
  // Every relay and signal output defined, none of them used yet.
  void Kanaele() {
    Tcc_InitialisiereUmgebung(env, 1);
    for (int r = 1; r <= 45; ++r) Tcc_DefiniereRelais(env, (int8_t)r, r <= 44 ? 1 : 2);
    for (int o = 1; o <= 4; ++o) Tcc_DefiniereAusgang(env, (int8_t)o, 1, 0);
  }
};

// The minimum speed set for a function reaches every channel it drives and
// only those, whichever of the relays and signal outputs they are.
TEST_F(Kanalgrenzen, AMinimumSpeedReachesEachChannelOfTheRecordAndNoOther) {
  const struct {
    const char* name;
    int8_t relais, ausgang;
  } faelle[] = {
      {"relay 1", 1, 0},
      {"a middle relay", 14, 0},
      {"the last relay", 45, 0},
      {"signal output 1", 0, 1},
      {"the last signal output", 0, 4},
      {"relay 1 with signal output 1", 1, 1},
      {"the last relay with the last signal output", 45, 4},
  };
  for (const auto& f : faelle) {
    Neustart();
    for (int r = 1; r <= 45; ++r) RelaisA(r)->MinDrehzahl = 7;
    for (int o = 1; o <= 4; ++o) AusgangA(o)->MinDrehzahl = 7;
    AktorA(2)->Funktion = (int16_t)F;
    AktorA(2)->RelaisNr = f.relais;
    AktorA(2)->AusgangNr = f.ausgang;
    Aktor_SetMinDrehzahl(2, 100);
    for (int r = 1; r <= 45; ++r) EXPECT_EQ(RelaisA(r)->MinDrehzahl, r == f.relais ? 100 : 7) << f.name << ", relay " << r;
    for (int o = 1; o <= 4; ++o)
      EXPECT_EQ(AusgangA(o)->MinDrehzahl, o == f.ausgang ? 100 : 7) << f.name << ", signal output " << o;
    EXPECT_EQ(Aktor_GetMinDrehzahl(2), 100) << f.name;
  }
}

// A function's first assignment sets the speed-control flag of its channels
// and keeps every other option a person set on them.
TEST_F(Kanalgrenzen, AFirstAssignmentSetsOnlyTheSpeedFlagOfEachChannel) {
  const struct {
    const char* name;
    int8_t relais, ausgang;
    bool relaisDrehzahl;  // the relay's speed flag afterwards
  } faelle[] = {
      {"relay 1", 1, 0, true},
      {"a middle relay", 14, 0, true},
      {"the on/off relay 5", 5, 0, false},
      {"the last relay", 45, 0, true},
      {"signal output 1", 0, 1, false},
      {"the last signal output", 0, 4, false},
      {"relay 1 with signal output 1", 1, 1, false},
      {"the last relay with the last signal output", 45, 4, false},
  };
  const uint8_t relaisAndere = Relais_OAdapter_Bit | Relais_OInvertiert_Bit;
  const uint8_t ausgangAndere = Ausgang_Signal_Bit | Ausgang_Profil_Bit | Ausgang_OInvertiert_Bit;
  for (const auto& f : faelle) {
    for (const bool vorher : {false, true}) {
      Neustart();
      Kanaele();
      for (int r = 1; r <= 45; ++r) RelaisA(r)->Optionen = relaisAndere | (vorher ? Relais_ODrehzahl_Bit : 0);
      for (int o = 1; o <= 4; ++o) AusgangA(o)->Optionen = ausgangAndere | (vorher ? Ausgang_ODrehzahl_Bit : 0);
      ASSERT_EQ(Aktor_Assign(env, F, f.relais, f.ausgang), 1) << f.name;
      EXPECT_EQ(AktorA(1)->RelaisNr, f.relais) << f.name;
      EXPECT_EQ(AktorA(1)->AusgangNr, f.ausgang) << f.name;
      for (int r = 1; r <= 45; ++r) {
        const bool drehzahl = r == f.relais ? f.relaisDrehzahl : vorher;
        EXPECT_EQ(RelaisA(r)->Optionen, relaisAndere | (drehzahl ? Relais_ODrehzahl_Bit : 0))
            << f.name << ", relay " << r << (vorher ? ", flag set before" : "");
      }
      for (int o = 1; o <= 4; ++o) {
        const bool drehzahl = o == f.ausgang ? true : vorher;
        EXPECT_EQ(AusgangA(o)->Optionen, ausgangAndere | (drehzahl ? Ausgang_ODrehzahl_Bit : 0))
            << f.name << ", signal output " << o << (vorher ? ", flag set before" : "");
      }
      EXPECT_EQ(Tcc_GetRelaisByFunktion(env, F), f.relais) << f.name;
      EXPECT_EQ(Tcc_GetAusgangByFunktion(env, F), f.ausgang) << f.name;
    }
  }
}

// ------------------------------------------------------------ flow totals

class Messgrenzen : public regelungtest::Fixture {
 protected:
  void SetUp() override {
    regelungtest::Fixture::SetUp();
    Bus_ResetSensordaten();
    Regelung_SetMessungPause(1);
    SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(19))->Type = 1;  // flow
  }
  void TearDown() override {
    Bus_ResetSensordaten();
    regelungtest::Fixture::TearDown();
  }
  static SensorVolumenstromTeilRam* Flow(int n) { return SensorVolumenstrom_TeilRam(SensorVolumenstrom_DescriptorOf(n)); }
  static SensorVolumenstromTeilB* FlowB(int n) { return SensorVolumenstrom_TeilB(SensorVolumenstrom_DescriptorOf(n)); }
};

// One second of a digital flow sensor's flow in hundredths of a litre per
// minute goes into the totals in millionths of a litre; whole litres carry.
TEST_F(Messgrenzen, MillionthsCarryIntoWholeLitresExactlyAtAMillion) {
  const struct {
    const char* name;
    int16_t hundredths;  // l/min
    uint32_t rest, liter;
    uint32_t restDanach, literDanach;
  } faelle[] = {
      {"one millionth short of a litre", 2000, 666666, 40, 999999, 40},
      {"exactly a litre", 2000, 666667, 40, 0, 41},
      {"a litre from nothing", 6000, 0, 40, 0, 41},
      {"two litres and a remainder kept", 12000, 999999, 40, 999999, 42},
      {"a remainder at its limit plus one millionth short", 2000, 666665, 0, 999998, 0},
      {"the litres at their limit wrap", 6000, 0, 999999999, 0, 0},
      {"the litres wrap past their limit", 12000, 999999, 999999999, 999999, 1},
  };
  for (const auto& f : faelle) {
    Flow(19)->TotalWertFractional_L = f.rest;
    FlowB(19)->TotalWert_L = f.liter;
    FlowB(19)->TotalWertInternal_L = f.liter;
    FlowB(19)->TotalWert_G = static_cast<uint32_t>(f.liter / 3.785411784);
    *Bus_GetDigitalSensor(19) = BusDigitalSensor{0x20, 0, 2000, f.hundredths, 1};
    Regelung_Messen();
    EXPECT_EQ(Flow(19)->TotalWertFractional_L, f.restDanach) << f.name;
    EXPECT_EQ(FlowB(19)->TotalWert_L, f.literDanach) << f.name;
    EXPECT_EQ(FlowB(19)->TotalWertInternal_L, f.literDanach) << f.name;
    EXPECT_EQ(FlowB(19)->TotalWert_G, static_cast<uint32_t>(f.literDanach / 3.785411784)) << f.name;
  }
}

// The impulse input counts tenths of a litre: whole litres carry at ten.
TEST_F(Messgrenzen, TenthsOfThePulsesCarryIntoWholeLitresExactlyAtTen) {
  const struct {
    int16_t tenthsProImpuls;
    uint32_t pulse, rest, liter;
    uint32_t restDanach, literDanach;
  } faelle[] = {
      {1, 1, 8, 5, 9, 5},       {1, 1, 9, 5, 0, 6},       {9, 1, 0, 5, 9, 5},  {10, 1, 0, 5, 0, 6},
      {10, 3, 9, 5, 9, 8},      {25, 1, 5, 999999999, 0, 2}, {1, 2, 9, 999999999, 1, 0},
  };
  for (const auto& f : faelle) {
    SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(13))->VolumenProImpuls = f.tenthsProImpuls;
    Sensor_TeilA(Sensor_GetRecord(13))->Type = 7;
    Flow(13)->TotalWertFractional_L = f.rest;
    FlowB(13)->TotalWert_L = f.liter;
    FlowB(13)->TotalWertInternal_L = f.liter;
    PulseMeter* m = Input_GetPulseMeter(0, -1);
    m->pulseCount = f.pulse;
    Regelung_Messen();
    const std::string name = std::to_string(f.pulse) + " x " + std::to_string(f.tenthsProImpuls) + " onto " +
                             std::to_string(f.liter) + "." + std::to_string(f.rest);
    EXPECT_EQ(Flow(13)->TotalWertFractional_L, f.restDanach) << name;
    EXPECT_EQ(FlowB(13)->TotalWert_L, f.literDanach) << name;
    EXPECT_EQ(FlowB(13)->TotalWertInternal_L, f.literDanach) << name;
    EXPECT_EQ(m->pulseCount, 0u) << name;
  }
}

// Only S13 has a pulse meter: S14 and S15 set to impulse count nothing and
// show no flow, however many pulses S13's meter holds, and S13 takes them all.
TEST_F(Messgrenzen, OnlyTheFirstImpulseInputCountsPulses) {
  PulseMeter* m = Input_GetPulseMeter(0, -1);
  for (int n = 13; n <= 15; ++n) {
    SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(n))->VolumenProImpuls = 10;
    Sensor_TeilA(Sensor_GetRecord(n))->Type = 7;
    Flow(n)->TotalWertFractional_L = 0;
    Flow(n)->Wert_LpH = 77;
    FlowB(n)->TotalWert_L = 20;
    FlowB(n)->TotalWertInternal_L = 20;
  }
  m->pulseCount = 3;
  Regelung_Messen();
  EXPECT_EQ(FlowB(13)->TotalWert_L, 23u);
  EXPECT_EQ(m->pulseCount, 0u);
  for (int n : {14, 15}) {
    EXPECT_EQ(FlowB(n)->TotalWert_L, 20u) << n;
    EXPECT_EQ(FlowB(n)->TotalWertInternal_L, 20u) << n;
    EXPECT_EQ(Flow(n)->TotalWertFractional_L, 0u) << n;
    EXPECT_EQ(Flow(n)->Wert_LpH, 0u) << n;
    EXPECT_EQ(Flow(n)->Status, 7) << n;
  }
}

// A module's possible and present marks are taken afresh on every pass: a
// module that goes away is no longer present, and only modules 1 and 2 are
// possible, whatever the marks held before.
TEST_F(Messgrenzen, AModulesMarksAreTakenAfreshOnEveryPass) {
  for (int m = 1; m <= 5; ++m) {
    ModulTeilRam* ram = Modul_TeilRam(Modul_DescriptorOf(m));
    for (const uint16_t praesenz : {uint16_t{9999}, uint16_t{10000}, uint16_t{0}}) {
      ram->Zustand = Modul_Moeglich_Bit | Modul_Vorhanden_Bit;
      Bus_SetModulPraesenz(m, praesenz);
      Regelung_Messen();
      const uint8_t erwartet = static_cast<uint8_t>((m <= 2 ? Modul_Moeglich_Bit : 0) |
                                                    (praesenz <= 9999 ? Modul_Vorhanden_Bit : 0));
      EXPECT_EQ(ram->Zustand & (Modul_Moeglich_Bit | Modul_Vorhanden_Bit), erwartet)
          << "module " << m << ", presence " << praesenz;
    }
  }
}

// -------------------------------------------------------------- pulse meter

void Tick(PulseMeter* m, int level, int timeout) {
  ++fake::Host().ticks;
  Impuls_MeasurePeriod(m, level, timeout);
}

// A reset forgets what the meter held: its start takes the present tick and
// level and clears the edge, the period and the count, whatever stood there.
TEST(Impulsgrenzen, AResetStartsEveryFieldAfresh) {
  for (const int pegel : {0, 1}) {
    fake::Reset();
    fake::Host().ticks = 5000;
    PulseMeter m{};
    m.initialised = 1;
    m.edgeSeen = 1;
    m.lastLevel = pegel != 0 ? 0u : 1u;
    m.spareFlag = 1;
    m.newValue = 1;
    m.lastEdgeTime = 4990;
    m.period = 77;
    m.pulseCount = 9;
    m.maximumPeriod = 3;
    Impuls_ResetPeriod(&m);
    Impuls_MeasurePeriod(&m, pegel, 100);
    EXPECT_EQ(m.initialised, 1u) << pegel;
    EXPECT_EQ(m.edgeSeen, 0u) << pegel;
    EXPECT_EQ(m.lastLevel, static_cast<uint32_t>(pegel)) << pegel;
    EXPECT_EQ(m.lastEdgeTime, 5000u) << pegel;
    EXPECT_EQ(m.period, 0u) << pegel;
    EXPECT_EQ(m.pulseCount, 0u) << pegel;
    EXPECT_EQ(m.maximumPeriod, 0xFFFFFFFFu) << pegel;
    // A level already high at the start is no edge: only a rise counts.
    for (int i = 0; i < 10; ++i) Tick(&m, pegel, 100);
    EXPECT_EQ(m.pulseCount, 0u) << pegel;
    Tick(&m, 1, 100);
    EXPECT_EQ(m.pulseCount, pegel != 0 ? 0u : 1u) << pegel;
  }
}

// The time-out counts from the start and from each rising edge. A first edge
// on the last tick before it starts a period; one on the time-out's own tick
// counts, but the wait starts afresh, so the second edge gives no period yet.
// A second edge on the time-out's tick gives its period and the wait starts
// afresh all the same.
TEST(Impulsgrenzen, TheFirstAndSecondEdgeAgainstTheTimeOut) {
  const struct {
    int erste;   // ticks from the start to the first edge
    int zweite;  // ticks from the first to the second edge
    uint32_t edgeSeenNachErster;
    uint32_t period, edgeSeenNachZweiter;
  } faelle[] = {
      {99, 40, 1, 40, 1},
      {100, 40, 0, 0, 1},
      {1, 99, 1, 99, 1},
      {1, 100, 1, 100, 0},
  };
  for (const auto& f : faelle) {
    const std::string name = std::to_string(f.erste) + "/" + std::to_string(f.zweite);
    fake::Reset();
    fake::Host().ticks = 1000;
    PulseMeter m{};
    m.lastEdgeTime = 990;  // what a meter held before its start
    Impuls_MeasurePeriod(&m, 0, 100);
    for (int i = 1; i < f.erste; ++i) Tick(&m, 0, 100);
    Tick(&m, 1, 100);
    EXPECT_EQ(m.pulseCount, 1u) << name;
    EXPECT_EQ(m.edgeSeen, f.edgeSeenNachErster) << name;
    EXPECT_EQ(m.lastEdgeTime, 1000u + f.erste) << name;
    for (int i = 1; i < f.zweite; ++i) Tick(&m, 0, 100);
    Tick(&m, 1, 100);
    EXPECT_EQ(m.pulseCount, 2u) << name;
    EXPECT_EQ(m.period, f.period) << name;
    EXPECT_EQ(m.edgeSeen, f.edgeSeenNachZweiter) << name;
    EXPECT_EQ(m.lastEdgeTime, 1000u + f.erste + f.zweite) << name;
  }
}

}  // namespace
