// The measurement pass against host readings of every sensor kind: values in
// both units, marks and statuses; the pulse meter in host ticks, flow totals,
// the irradiation calibration, modules, digital and virtual sensors.
#include "regelung/Regelung_Messung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "regelung/Regelung_Impuls.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Regelung_Busdaten.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

int seals = 0;
int writes = 0;
int Seal(PersistentStore*, int, int) {
  ++seals;
  return 0;
}
int Write(PersistentStore*, int, int) {
  ++writes;
  return 0;
}
const PersistentsStoreRequests kRequests = {Seal, Write};

void Set(const std::string& name, int32_t value) {
  const ValueId id = Values_FindIdByName(name.c_str());
  ASSERT_NE(id, 0) << name;
  Values_SetRawById(id, value);
}

int32_t Get(const std::string& name) {
  const ValueId id = Values_FindIdByName(name.c_str());
  EXPECT_NE(id, 0) << name;
  return Values_GetById(id);
}

class Messung : public ::testing::Test {
 protected:
  // Host readings by (input, type); an input not set answers 0.
  std::map<std::pair<int, int>, int> readings;

  void SetUp() override {
    fake::Reset();
    fake::ResetDevices();
    fake::Devices().bound.insert("Input");
    fake::Host().input = [this](int input, int type) {
      auto it = readings.find({input, type});
      return it != readings.end() ? it->second : 0;
    };
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, sizeof Persistents_BlockA);
    std::memcpy(Persistents_BlockB, Persistents_DefaultsB, sizeof Persistents_BlockB);
    std::memset(Persistents_RamBlock, 0, sizeof Persistents_RamBlock);
    Persistents_SetStoreRequests(&kRequests);
    Bus_ResetSensordaten();
    Regelung_SetMessungPause(1);
    seals = writes = 0;
    // Every host input reads an open circuit unless a test says otherwise.
    for (int i = 0; i <= 8; ++i) readings[{i, 32}] = 100000000;
    // The pulse meter starts afresh, level low.
    PulseMeter* meter = Input_GetPulseMeter(0, 30000);
    Impuls_ResetPeriod(meter);
    Impuls_MeasurePeriod(meter, 0, 30000);
  }
  void TearDown() override {
    Persistents_SetStoreRequests(nullptr);
    fake::Host().input = nullptr;
  }

  static SensorTeilRam* Ram(int n) { return Sensor_TeilRam(Sensor_GetRecord(n)); }
  static SensorTeilA* A(int n) { return Sensor_TeilA(Sensor_GetRecord(n)); }
  static bool Moeglich(int n) { return (Ram(n)->Zustand & Sensor_Moeglich_Bit) != 0; }
  static bool Geschlossen(int n) {
    return (SensorSchalter_TeilRam(SensorSchalter_DescriptorOf(n))->Zustand & SensorSchalter_Wert_Bit) != 0;
  }
  static SensorBetriebsartenschalterTeilRam* Bas(int n) {
    return SensorBetriebsartenschalter_TeilRam(SensorBetriebsartenschalter_DescriptorOf(n));
  }
  static SensorVolumenstromTeilRam* Flow(int n) { return SensorVolumenstrom_TeilRam(SensorVolumenstrom_DescriptorOf(n)); }
  static SensorVolumenstromTeilB* FlowB(int n) { return SensorVolumenstrom_TeilB(SensorVolumenstrom_DescriptorOf(n)); }
  static SensorDruckTeilRam* Druck(int n) { return SensorDruck_TeilRam(SensorDruck_DescriptorOf(n)); }
  static SensorLuftfeuchtigkeitTeilRam* Feuchte(int n) {
    return SensorLuftfeuchtigkeit_TeilRam(SensorLuftfeuchtigkeit_DescriptorOf(n));
  }
};

struct Fall {
  int type;
  int milliohm;
  int offsetK, offsetR;
  int invertiert;
  int c, f, status;
  int geschlossen;
  int betriebsart;  // of the mode-switch record; its status follows the sensor's for type 4, else 6
};

TEST_F(Messung, ResistanceInputsByTypeGiveValuesMarksAndStatuses) {
  const Fall faelle[] = {
      // Pt1000: 0 degrees, 100 degrees (IEC table), the window's ends.
      {3, 1000000, 0, 0, 0, 0, 320, 7, 0, 0},
      {3, 1385100, 0, 0, 0, 1000, 2120, 7, 0, 0},
      {3, 100000, 0, 0, 0, -8888, -8888, 8, 0, 0},
      {3, 100001, 0, 0, 0, -2229, -3692, 7, 0, 0},
      {3, 2500000, 0, 0, 0, 8888, 8888, 8, 0, 0},
      {3, 2499999, 0, 0, 0, 4084, 7672, 7, 0, 0},
      {3, 1000000, 15, 27, 0, 15, 347, 7, 0, 0},
      // Pt500 at 0 degrees and its upper end.
      {2, 500000, 0, 0, 0, 0, 320, 7, 0, 0},
      {2, 1250000, 0, 0, 0, 8888, 8888, 8, 0, 0},
      {2, 1249999, 0, 0, 0, 4084, 7672, 7, 0, 0},
      // KTY: 25 degrees at 2,000 ohm; below about 397 ohm the characteristic
      // has no value: the low end's mark, never a number made of NaN.
      {1, 2000000, 0, 0, 0, 250, 770, 7, 0, 0},
      {1, 3000000, 0, 0, 0, 807, 1774, 7, 0, 0},
      {1, 300000, 0, 0, 0, -8888, -8888, 8, 0, 0},
      {1, 397000, 0, 0, 0, -8888, -8888, 8, 0, 0},
      {1, 5000000, 0, 0, 0, 8888, 8888, 8, 0, 0},
      {1, 4999999, 0, 0, 0, 1662, 3313, 7, 0, 0},
      // Remote adjuster: its middle, offsets, the limits and the marks.
      {5, 1360000, 0, 0, 0, 0, 0, 7, 0, 0},
      {5, 1360000, 12, -20, 0, 12, -20, 7, 0, 0},
      {5, 1500000, 0, 0, 0, 100, 180, 7, 0, 0},
      {5, 2060000, 10, 0, 0, 150, 300, 7, 0, 0},
      {5, 660000, -10, 0, 0, -150, -300, 7, 0, 0},
      {5, 100000, 0, 0, 0, -8888, -8888, 8, 0, 0},
      {5, 2500000, 0, 0, 0, 8888, 8888, 8, 0, 0},
      // Switches: closed below 1,000 ohm, or with inversion above it.
      {6, 999999, 0, 0, 0, -9999, -9999, 7, 1, 0},
      {6, 1000000, 0, 0, 0, 9999, 9999, 7, 0, 0},
      {6, 1000000, 0, 0, 1, 9999, 9999, 7, 0, 0},
      {6, 1000001, 0, 0, 1, -9999, -9999, 7, 1, 0},
      {8, 0, 0, 0, 0, -9999, -9999, 7, 1, 0},
      // Room unit: ranges, adjustments (no offset) and faults.
      {4, 2400000, 5, 5, 0, 150, 270, 7, 0, 1},
      {4, 2050000, 0, 0, 0, 0, 0, 7, 0, 1},
      {4, 2400001, 0, 0, 0, 8888, 8888, 8, 0, 0},
      {4, 29999, 0, 0, 0, -8888, -8888, 8, 0, 0},
      {4, 30000, 0, 0, 0, -150, -270, 7, 0, 3},
      {4, 870000, 0, 0, 0, 0, 0, 7, 0, 5},
      {4, 1450000, 0, 0, 0, 0, 0, 7, 0, 6},
      {4, 1200000 + 320000, 0, 0, 0, 50, 90, 7, 0, 6},
      // No type, the impulse type and a type outside the tables: no value.
      {0, 1000000, 0, 0, 0, 9999, 9999, 6, 0, 0},
      {7, 1000000, 0, 0, 0, 9999, 9999, 6, 0, 0},
      {9, 1000000, 0, 0, 0, 9999, 9999, 6, 0, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE("type " + std::to_string(f.type) + " at " + std::to_string(f.milliohm) + " mOhm");
    readings[{2, 32}] = f.milliohm;  // S3
    A(3)->Type = static_cast<int8_t>(f.type);
    A(3)->Offset_K = static_cast<int16_t>(f.offsetK);
    A(3)->Offset_R = static_cast<int16_t>(f.offsetR);
    SensorSchalter_TeilA(SensorSchalter_DescriptorOf(3))->Optionen = static_cast<uint8_t>(f.invertiert);
    Regelung_Messen();
    EXPECT_EQ(Ram(3)->Wert_C, f.c);
    EXPECT_EQ(Ram(3)->Wert_F, f.f);
    EXPECT_EQ(Ram(3)->Status, f.status);
    EXPECT_EQ(Geschlossen(3), f.geschlossen != 0);
    EXPECT_EQ(Bas(3)->Betriebsart, f.betriebsart);
    EXPECT_EQ(Bas(3)->Status, f.type == 4 ? f.status : 6);
    EXPECT_TRUE(Moeglich(3));
  }
}

TEST_F(Messung, LiveValuesReadThroughTheRegistryInBothUnits) {
  readings[{0, 32}] = 1194000;  // S1, Pt1000 at 50 degrees
  Regelung_Messen();
  EXPECT_EQ(Get("Sensor_Regler_S1_Wert_C"), 500);
  EXPECT_EQ(Get("Sensor_Regler_S1_Wert_F"), 1220);
  EXPECT_EQ(Get("Sensor_Regler_S1_Moeglich"), 1);
  // Sensors without a host input are not possible and show no value.
  EXPECT_EQ(Get("Sensor_Regler_S9_Moeglich"), 0);
  EXPECT_EQ(Ram(9)->Wert_C, 9999);
  EXPECT_EQ(Ram(9)->Status, 6);
}

TEST_F(Messung, AnInputTheHostDoesNotAnswerReadsAsAnOpenCircuit) {
  A(1)->Type = 3;
  A(8)->Type = 1;
  fake::Devices().bound.erase("Input");
  Regelung_Messen();
  fake::Devices().bound.insert("Input");
  for (const int n : {1, 8}) {
    EXPECT_EQ(Ram(n)->Wert_C, 8888) << n;
    EXPECT_EQ(Ram(n)->Status, 8) << n;
  }
}

TEST(RegelungBereich, RangesBasesAndFaults) {
  const struct {
    int32_t reading;
    int32_t bereich, wert, offset, status;
  } faelle[] = {
      {2400001, 0, 8888, 0, 1},          {2400000, 4, 150, 600000, 0},  {1750000, 4, -150, -50000, 0},
      {1749999, 3, 150, 549999, 0},      {1180000, 3, -150, -20000, 0}, {1179999, 2, 150, 559999, 0},
      {590000, 2, -150, -30000, 0},      {589999, 1, 150, 553999, 0},   {30000, 1, -150, -6000, 0},
      {29999, 0, -8888, 0, 2},           {36000 + 40001, 1, -149, 40001, 0},
      {36000 + 459999, 1, 149, 459999, 0}, {36000 + 250000, 1, 0, 250000, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.reading);
    RegelungBereich b{};
    EXPECT_EQ(Regelung_Bereich(f.reading, &b), 0);
    EXPECT_EQ(b.bereich, f.bereich);
    EXPECT_EQ(b.wert, f.wert);
    EXPECT_EQ(b.offset, f.offset);
    EXPECT_EQ(b.status, f.status);
  }
  EXPECT_EQ(Regelung_Bereich(1000000, nullptr), -1023);
}

TEST(RegelungEinstrahlung, ClassFactorsLimitsAndBadClasses) {
  // Raw value x 100 / factor of the class.
  // Classes A..H, J, K: a raw value of 10 x the class factor is 1,000 W/m^2.
  const int32_t faktor[10] = {172, 180, 187, 195, 203, 210, 218, 226, 234, 241};
  for (int32_t klasse = 0; klasse < 10; ++klasse)
    EXPECT_EQ(Regelung_Einstrahlung(10 * faktor[klasse], 1000000, klasse), 1000) << klasse;
  EXPECT_EQ(Regelung_Einstrahlung(1624, 1000000, 4), 800);
  EXPECT_EQ(Regelung_Einstrahlung(3, 1000000, 0), 0);      // below 2 W/m^2
  EXPECT_EQ(Regelung_Einstrahlung(4, 1000000, 0), 2);
  EXPECT_EQ(Regelung_Einstrahlung(344, 100000000, 0), 2);  // exactly 2 W/m^2
  EXPECT_EQ(Regelung_Einstrahlung(100000, 1000000, 0), 1350);
  EXPECT_EQ(Regelung_Einstrahlung(-500, 1000000, 0), 0);
  EXPECT_EQ(Regelung_Einstrahlung(1720, 1000000, 10), 0);
  EXPECT_EQ(Regelung_Einstrahlung(1720, 1000000, -1), 0);
}

TEST_F(Messung, IrradiationOffsetIsTakenOnceFromTheFirstReading) {
  SensorEinstrahlungTeilA* a = SensorEinstrahlung_TeilA(SensorEinstrahlung_DescriptorOf(16));
  SensorEinstrahlungTeilRam* ram = SensorEinstrahlung_TeilRam(SensorEinstrahlung_DescriptorOf(16));
  ASSERT_LT(a->Offset, 0);  // the default asks for calibration
  a->Type = 0;              // class A: factor 172
  readings[{9, 16}] = 50;
  Regelung_Messen();
  EXPECT_EQ(a->Offset, 50);
  EXPECT_EQ(ram->Wert, 0);
  EXPECT_TRUE(Moeglich(16));
  EXPECT_GE(writes, 1);  // the calibration is kept
  readings[{9, 16}] = 50 + 1720;
  Regelung_Messen();
  EXPECT_EQ(a->Offset, 50);
  EXPECT_EQ(ram->Wert, 1000);
  // A negative reading counts as 0: below the offset, no irradiation.
  readings[{9, 16}] = -7;
  Regelung_Messen();
  EXPECT_EQ(ram->Wert, 0);
  // Reset to a negative offset: the next reading calibrates again.
  a->Offset = -1;
  readings[{9, 16}] = 120;
  Regelung_Messen();
  EXPECT_EQ(a->Offset, 120);
  // A negative first reading calibrates to 0.
  a->Offset = -1;
  readings[{9, 16}] = -30;
  Regelung_Messen();
  EXPECT_EQ(a->Offset, 0);
}

// ---------------------------------------------------------- pulse meter

// Feeds the meter one 20 ms tick at a time, as the interrupt does.
void Ticks(PulseMeter* m, int count, int level, int timeout) {
  for (int i = 0; i < count; ++i) {
    ++fake::Host().ticks;
    Impuls_MeasurePeriod(m, level, timeout);
  }
}

TEST(Impulsmesser, PeriodBetweenRisingEdgesCountAndTimeout) {
  fake::Reset();
  PulseMeter m{};
  Impuls_ResetPeriod(&m);
  Impuls_MeasurePeriod(&m, 0, 30000);
  EXPECT_EQ(m.initialised, 1u);
  EXPECT_EQ(m.maximumPeriod, 0xFFFFFFFFu);
  // The first rising edge counts but gives no period yet.
  Ticks(&m, 10, 0, 30000);
  Ticks(&m, 1, 1, 30000);
  EXPECT_EQ(m.pulseCount, 1u);
  EXPECT_EQ(m.edgeSeen, 1u);
  EXPECT_EQ(m.newValue, 0u);
  // Edges every 50 ticks: the period, one count per rising edge only.
  for (int p = 0; p < 3; ++p) {
    Ticks(&m, 25, 0, 30000);
    Ticks(&m, 25, 1, 30000);
  }
  EXPECT_EQ(m.period, 50u);
  EXPECT_EQ(m.newValue, 1u);
  EXPECT_EQ(m.pulseCount, 4u);
  // No edge for the timeout (counted from the last rising edge, 24 ticks
  // ago): the meter forgets its edge.
  Ticks(&m, 75, 1, 100);
  EXPECT_EQ(m.edgeSeen, 1u);
  Ticks(&m, 1, 1, 100);
  EXPECT_EQ(m.edgeSeen, 0u);
  EXPECT_EQ(m.pulseCount, 4u);
  // The timeout starts its own wait: the next edge is kept, the one after it gives the period.
  Ticks(&m, 10, 0, 100);
  Ticks(&m, 1, 1, 100);
  EXPECT_EQ(m.edgeSeen, 1u);
  EXPECT_EQ(m.pulseCount, 5u);
  Ticks(&m, 19, 0, 100);
  m.newValue = 0;
  Ticks(&m, 1, 1, 100);
  EXPECT_EQ(m.period, 20u);
  EXPECT_EQ(m.newValue, 1u);
  // A new meter's wait runs from its first interrupt, not from the host's
  // tick 0: an edge on the tick that reaches the timeout, 95 ticks after the
  // first interrupt, is kept.
  fake::Host().ticks = 4;
  m = PulseMeter{};
  Impuls_ResetPeriod(&m);
  Ticks(&m, 95, 0, 100);
  Ticks(&m, 1, 1, 100);
  EXPECT_EQ(m.edgeSeen, 1u);
  EXPECT_EQ(m.pulseCount, 1u);
}

TEST_F(Messung, AFreshMeterGivesNoFlowUntilItHasMeasuredAPeriod) {
  SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(13))->VolumenProImpuls = 25;
  PulseMeter* m = Input_GetPulseMeter(0, -1);
  Regelung_Messen();
  // A timeout without any edge, then the first edge: still no period.
  Ticks(m, 7500, 0, static_cast<int>(m->timeout));
  Ticks(m, 1, 1, static_cast<int>(m->timeout));
  Regelung_Messen();
  EXPECT_EQ(Flow(13)->Wert_LpH, 0u);
  EXPECT_EQ(FlowB(13)->TotalWert_L, 2u);  // the pulse counts all the same: 2.5 litres
  // A period measured before the meter was reset counts for nothing after it,
  // even when the timeout has passed before the first edge.
  m->period = 40;
  Impuls_ResetPeriod(m);
  Ticks(m, 7501, 0, static_cast<int>(m->timeout));
  Ticks(m, 1, 1, static_cast<int>(m->timeout));
  Regelung_Messen();
  EXPECT_EQ(Flow(13)->Wert_LpH, 0u);
}

TEST_F(Messung, ImpulseFlowFromSyntheticEdgesCarriesTotalsIntoWholeLitres) {
  // 2.5 litres per pulse, one pulse every 50 ticks (1 s): 9,000 l/h.
  SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(13))->VolumenProImpuls = 25;
  PulseMeter* m = Input_GetPulseMeter(0, -1);
  Regelung_Messen();  // the measurement sets the meter's timeout from the volume per pulse
  writes = 0;         // (the irradiation's calibration)
  EXPECT_EQ(m->timeout, 25u * 300u);
  EXPECT_EQ(Flow(13)->Wert_LpH, 0u);
  EXPECT_EQ(Flow(13)->Status, 7);
  for (int p = 0; p < 3; ++p) {
    Ticks(m, 25, 0, static_cast<int>(m->timeout));
    Ticks(m, 25, 1, static_cast<int>(m->timeout));
  }
  Regelung_Messen();
  EXPECT_EQ(Flow(13)->Wert_LpH, 9000u);
  EXPECT_EQ(Flow(13)->Wert_GpH, 2377u);  // 9,000 / 3.785411784
  // Three pulses of 2.5 litres: 7 whole litres, half a litre carried.
  EXPECT_EQ(FlowB(13)->TotalWert_L, 7u);
  EXPECT_EQ(FlowB(13)->TotalWertInternal_L, 7u);
  EXPECT_EQ(Flow(13)->TotalWertFractional_L, 5u);
  EXPECT_EQ(FlowB(13)->TotalWert_G, 1u);
  EXPECT_EQ(m->pulseCount, 0u);  // taken
  EXPECT_GE(seals, 1);
  EXPECT_EQ(writes, 0);  // the totals' commit is deferred
  // One more pulse: the half litres make whole ones.
  Ticks(m, 25, 0, static_cast<int>(m->timeout));
  Ticks(m, 25, 1, static_cast<int>(m->timeout));
  Regelung_Messen();
  EXPECT_EQ(FlowB(13)->TotalWert_L, 10u);
  EXPECT_EQ(Flow(13)->TotalWertFractional_L, 0u);
  // No pulse for longer than the timeout of 7,500 ticks: no flow, and the
  // totals, unchanged, ask the store for nothing.
  Ticks(m, 7500, 1, static_cast<int>(m->timeout));
  seals = 0;
  Regelung_Messen();
  EXPECT_EQ(Flow(13)->Wert_LpH, 0u);
  EXPECT_EQ(Flow(13)->Wert_GpH, 0u);
  EXPECT_EQ(FlowB(13)->TotalWert_L, 10u);
  EXPECT_EQ(seals, 0);
  // S14 and S15 have no meter: not possible, and no flow or volume without pulses.
  EXPECT_FALSE(Moeglich(14));
  EXPECT_EQ(Flow(14)->Wert_LpH, 0u);
  EXPECT_EQ(FlowB(14)->TotalWert_L, 0u);
  EXPECT_EQ(FlowB(15)->TotalWert_L, 0u);
  // 25 litres every 2 ticks would be 225,000 l/h: the flow reads 99,999.
  SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(13))->VolumenProImpuls = 250;
  for (int p = 0; p < 3; ++p) {
    Ticks(m, 1, 0, static_cast<int>(m->timeout));
    Ticks(m, 1, 1, static_cast<int>(m->timeout));
  }
  Regelung_Messen();
  EXPECT_EQ(Flow(13)->Wert_LpH, 99999u);
}

TEST_F(Messung, TotalsStayBelowOneBillion) {
  SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(13))->VolumenProImpuls = 10;
  FlowB(13)->TotalWert_L = 999999999u;
  FlowB(13)->TotalWertInternal_L = 999999999u;
  PulseMeter* m = Input_GetPulseMeter(0, -1);
  m->pulseCount = 2;
  Regelung_Messen();
  EXPECT_EQ(FlowB(13)->TotalWert_L, 1u);
  EXPECT_EQ(FlowB(13)->TotalWertInternal_L, 1u);
}

// A gallon total out of step with the litres (a raw write of the litres) is
// taken from them again and kept, with no pulse at all.
TEST_F(Messung, AGallonTotalOutOfStepWithTheLitresIsTakenAgainAndKept) {
  A(13)->Type = 7;
  A(15)->Type = 7;
  FlowB(13)->TotalWert_L = 100;
  FlowB(13)->TotalWert_G = 0;
  Regelung_Messen();
  seals = 0;
  EXPECT_EQ(FlowB(13)->TotalWert_G, 26u);
  FlowB(15)->TotalWert_L = 1000;
  FlowB(15)->TotalWert_G = 7;
  Regelung_Messen();
  EXPECT_EQ(FlowB(15)->TotalWert_L, 1000u);
  EXPECT_EQ(FlowB(15)->TotalWert_G, 264u);
  EXPECT_GE(seals, 1);
}

// A stored volume per pulse of 0 or below (outside its range) counts no litres.
TEST_F(Messung, AVolumePerPulseOfZeroOrBelowCountsNoLitres) {
  for (const int16_t v : {int16_t{0}, int16_t{-1}}) {
    SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(13))->VolumenProImpuls = v;
    FlowB(13)->TotalWert_L = 5;
    FlowB(13)->TotalWertInternal_L = 5;
    PulseMeter* m = Input_GetPulseMeter(0, -1);
    m->pulseCount = 3;
    Regelung_Messen();
    EXPECT_EQ(FlowB(13)->TotalWert_L, 5u) << v;
    EXPECT_EQ(FlowB(13)->TotalWertInternal_L, 5u) << v;
    EXPECT_EQ(Flow(13)->TotalWertFractional_L, 0u) << v;
  }
}

TEST_F(Messung, ImpulseSensorOfAnotherTypeShowsNoFlow) {
  A(13)->Type = 3;
  Input_GetPulseMeter(0, -1)->pulseCount = 5;
  Regelung_Messen();
  EXPECT_EQ(Flow(13)->Wert_LpH, 0u);
  EXPECT_EQ(Flow(13)->Status, 6);
  EXPECT_EQ(FlowB(13)->TotalWert_L, 0u);
  Input_GetPulseMeter(0, -1)->pulseCount = 0;
}

TEST_F(Messung, ProductionTestMeasuresTheInputsAsPt1000AndImpulse) {
  readings[{0, 32}] = 1000000;  // S1
  readings[{8, 32}] = 1385100;  // S13
  A(1)->Type = 6;
  A(13)->Type = 0;
  A(14)->Type = 0;
  SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(19))->Type = 0;
  SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(20))->Type = 0;
  SensorGrundfosAnalog_TeilA(SensorGrundfosAnalog_DescriptorOf(17))->Type = 0;
  Regelung_MessenModus(1);
  EXPECT_EQ(Ram(1)->Wert_C, 0);
  EXPECT_EQ(Ram(1)->Status, 7);
  EXPECT_EQ(Ram(13)->Wert_C, 1000);
  EXPECT_EQ(Flow(13)->Status, 7);
  EXPECT_EQ(Flow(14)->Status, 7);
  // Without a host input no override: no type.
  EXPECT_EQ(Ram(9)->Status, 6);
  // The analogue sensors as flow, S19 as flow and S20 as pressure (no packet: faults).
  EXPECT_EQ(Ram(17)->Status, 8);
  EXPECT_EQ(Flow(17)->Status, 8);
  EXPECT_EQ(Druck(17)->Status, 6);
  EXPECT_EQ(Ram(19)->Status, 8);
  EXPECT_EQ(Flow(19)->Status, 8);
  EXPECT_EQ(Druck(20)->Status, 8);
  // The same settings outside the test.
  Regelung_MessenModus(0);
  EXPECT_EQ(Ram(1)->Wert_C, 9999);
  EXPECT_EQ(Ram(13)->Status, 6);
  EXPECT_EQ(Flow(13)->Status, 6);
  EXPECT_EQ(Ram(19)->Status, 6);
}

TEST_F(Messung, HoldOffKeepsTheLastValuesForThirtyCycles) {
  readings[{0, 32}] = 1000000;
  Regelung_MessenSchritt();
  EXPECT_EQ(Ram(1)->Wert_C, 0);
  readings[{0, 32}] = 1385100;
  Regelung_SetMessungPause(0);
  Regelung_SetMessungPause(0);  // set, not added
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 30);
  for (int cycle = 0; cycle < 30; ++cycle) {
    Regelung_MessenSchritt();
    EXPECT_EQ(Ram(1)->Wert_C, 0) << cycle;
    Regelung_MessPauseAbzaehlen();
  }
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 0);
  Regelung_MessPauseAbzaehlen();
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 0);
  Regelung_MessenSchritt();
  EXPECT_EQ(Ram(1)->Wert_C, 1000);
  // A resume ends the hold-off at once.
  Regelung_SetMessungPause(0);
  Regelung_SetMessungPause(1);
  readings[{0, 32}] = 1000000;
  Regelung_MessenSchritt();
  EXPECT_EQ(Ram(1)->Wert_C, 0);
}

// ---------------------------------------------------- analogue and rotor

TEST_F(Messung, AnalogueSensorsByTypeAndVoltage) {
  SensorGrundfosAnalogTeilA* g = SensorGrundfosAnalog_TeilA(SensorGrundfosAnalog_DescriptorOf(17));
  g->VolumenstromMinimum = 2;
  g->VolumenstromMaximum = 40;
  g->DruckMaximum = 60;
  // Flow type: 2.0 V is 50 degrees; 2.0 V on the flow channel 21 l/min.
  Regelung_AnalogSensor(17, 1, 2000000, 2000000);
  EXPECT_EQ(Ram(17)->Wert_C, 500);
  EXPECT_EQ(Ram(17)->Wert_F, 1220);
  EXPECT_EQ(Ram(17)->Status, 7);
  EXPECT_EQ(Flow(17)->Wert_LpH, 1260u);
  EXPECT_EQ(Flow(17)->Wert_GpH, 332u);
  EXPECT_EQ(Flow(17)->Status, 7);
  EXPECT_EQ(SensorGrundfosAnalog_TeilRam(SensorGrundfosAnalog_DescriptorOf(17))->Spannung2, 2000);
  EXPECT_EQ(Druck(17)->Wert_Bar, 9999);
  EXPECT_EQ(Feuchte(17)->Wert, 0);
  // 21 l/min for a second: 0.35 litres kept in millionths.
  EXPECT_EQ(Flow(17)->TotalWertFractional_L, 350000u);
  Regelung_AnalogSensor(17, 1, 2000000, 2000000);
  Regelung_AnalogSensor(17, 1, 2000000, 2000000);
  EXPECT_EQ(FlowB(17)->TotalWert_L, 1u);
  EXPECT_EQ(Flow(17)->TotalWertFractional_L, 50000u);
  // Below the minimum: no flow. Outside the window: marks and faults.
  Regelung_AnalogSensor(17, 1, 240000, 400000);
  EXPECT_EQ(Ram(17)->Wert_C, 8888);
  EXPECT_EQ(Ram(17)->Status, 8);
  EXPECT_EQ(Flow(17)->Wert_LpH, 0u);
  EXPECT_EQ(Flow(17)->Status, 7);
  Regelung_AnalogSensor(17, 1, 3900000, 3900000);
  EXPECT_EQ(Ram(17)->Wert_C, -8888);
  EXPECT_EQ(Flow(17)->Status, 8);
  // Between the open mark and 0.5 V the temperature reads 0, not below.
  Regelung_AnalogSensor(17, 1, 300000, 2000000);
  EXPECT_EQ(Ram(17)->Wert_C, 0);
  EXPECT_EQ(Ram(17)->Status, 7);
  // 0.5 V on the flow channel is the minimum itself: 2 l/min.
  Regelung_AnalogSensor(17, 1, 2000000, 500000);
  EXPECT_EQ(Flow(17)->Wert_LpH, 120u);
  // Pressure type: 2.0 V of a 6 bar sensor is 3 bar.
  Regelung_AnalogSensor(17, 2, 500000, 2000000);
  EXPECT_EQ(Ram(17)->Wert_C, 0);
  EXPECT_EQ(Druck(17)->Wert_Bar, 300);
  EXPECT_EQ(Druck(17)->Wert_Psi, 435);
  EXPECT_EQ(Druck(17)->Status, 7);
  EXPECT_EQ(Flow(17)->Wert_LpH, 0u);
  // Below 0.5 V the pressure reads 0, not below.
  Regelung_AnalogSensor(17, 2, 500000, 300000);
  EXPECT_EQ(Druck(17)->Wert_Bar, 0);
  EXPECT_EQ(Druck(17)->Wert_Psi, 0);
  EXPECT_EQ(Druck(17)->Status, 7);
  // The second channel's windows leave out their ends.
  const struct {
    int typ, mikrovolt;
  } raender[] = {{1, 240000}, {1, 3900000}, {2, 240000}, {2, 3900000}, {3, 310000}, {3, 3120000}};
  for (const auto& r : raender) {
    Regelung_AnalogSensor(17, r.typ, 1650000, r.mikrovolt);
    const int status = r.typ == 1 ? Flow(17)->Status : r.typ == 2 ? Druck(17)->Status : Feuchte(17)->Status;
    EXPECT_EQ(status, 8) << r.typ << " at " << r.mikrovolt;
  }
  // ... and a voltage just inside either end still measures, on both channels.
  const struct {
    int typ, mikrovolt;
  } innen[] = {{1, 250000}, {1, 3890000}, {2, 250000}, {2, 3890000}, {3, 320000}, {3, 3110000}};
  for (const auto& r : innen) {
    Regelung_AnalogSensor(17, r.typ, r.mikrovolt, r.mikrovolt);
    const int status = r.typ == 1 ? Flow(17)->Status : r.typ == 2 ? Druck(17)->Status : Feuchte(17)->Status;
    EXPECT_EQ(status, 7) << r.typ << " at " << r.mikrovolt;
    EXPECT_EQ(Ram(17)->Status, 7) << r.typ << " at " << r.mikrovolt;
    EXPECT_NE(Ram(17)->Wert_C, 8888) << r.typ << " at " << r.mikrovolt;
    EXPECT_NE(Ram(17)->Wert_C, -8888) << r.typ << " at " << r.mikrovolt;
  }
  Regelung_AnalogSensor(17, 2, 500000, 100000);
  EXPECT_EQ(Druck(17)->Wert_Bar, 9999);
  EXPECT_EQ(Druck(17)->Status, 8);
  // Humidity type: 1.65 V is 50 % and 42.5 degrees.
  Regelung_AnalogSensor(17, 3, 1650000, 1650000);
  EXPECT_EQ(Ram(17)->Wert_C, 425);
  EXPECT_EQ(Ram(17)->Wert_F, 1085);
  EXPECT_EQ(Feuchte(17)->Wert, 50);
  EXPECT_EQ(Feuchte(17)->Status, 7);
  EXPECT_EQ(Druck(17)->Wert_Bar, 9999);
  Regelung_AnalogSensor(17, 3, 310000, 3120000);
  EXPECT_EQ(Ram(17)->Wert_C, 8888);
  EXPECT_EQ(Feuchte(17)->Status, 8);
  Regelung_AnalogSensor(17, 3, 3120000, 1650000);
  EXPECT_EQ(Ram(17)->Wert_C, -8888);
  EXPECT_EQ(Feuchte(17)->Status, 7);
  // 3.1 V would be 105 %: the humidity stops at 100.
  Regelung_AnalogSensor(17, 3, 1650000, 3100000);
  EXPECT_EQ(Feuchte(17)->Wert, 100);
  // No type.
  Regelung_AnalogSensor(17, 0, 2000000, 2000000);
  EXPECT_EQ(Ram(17)->Wert_C, 9999);
  EXPECT_EQ(Ram(17)->Status, 6);
  // Without a host channel the pass finds S17 and S18 not possible.
  g->Type = 1;
  SensorGrundfosAnalog_TeilA(SensorGrundfosAnalog_DescriptorOf(18))->Type = 2;
  Ram(18)->Zustand = static_cast<uint8_t>(Ram(18)->Zustand | Sensor_Moeglich_Bit);
  Regelung_Messen();
  EXPECT_FALSE(Moeglich(17));
  EXPECT_EQ(Ram(17)->Wert_C, 8888);
  EXPECT_FALSE(Moeglich(18));
  EXPECT_EQ(Ram(18)->Wert_C, 8888);
  EXPECT_EQ(Druck(18)->Status, 8);
}

TEST_F(Messung, FlowRotorCharacteristics) {
  const struct {
    int type;
    int millihertz;
    uint32_t lph, gph;
  } faelle[] = {
      {4, 119000, 3600, 951}, {4, 3000000, 0, 0}, {4, 2999000, 90726, 23967}, {1, 13000, 878, 232},
      {1, 1000, 0, 0},        {2, 19000, 895, 236}, {3, 45000, 890, 235}, {9, 45000, 890, 235},
      // Between the two points each characteristic starts from its own first one.
      {1, 7000, 479, 126},    {2, 10000, 490, 129}, {3, 23000, 464, 122},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::to_string(f.type) + " at " + std::to_string(f.millihertz));
    Regelung_FlowRotorSensor(f.type, f.millihertz);
    EXPECT_EQ(Flow(21)->Wert_LpH, f.lph);
    EXPECT_EQ(Flow(21)->Wert_GpH, f.gph);
    EXPECT_EQ(Flow(21)->Status, 7);
    EXPECT_EQ(Ram(21)->Wert_C, 9999);
  }
  // 3,600 l/h for ten seconds: ten litres.
  FlowB(21)->TotalWert_L = 0;
  Flow(21)->TotalWertFractional_L = 0;
  for (int s = 0; s < 10; ++s) Regelung_FlowRotorSensor(4, 119000);
  EXPECT_EQ(FlowB(21)->TotalWert_L, 10u);
  // Switched off, it shows no flow in either unit.
  Regelung_FlowRotorSensor(0, 119000);
  EXPECT_EQ(Flow(21)->Wert_LpH, 0u);
  EXPECT_EQ(Flow(21)->Wert_GpH, 0u);
  EXPECT_EQ(Flow(21)->Status, 6);
  EXPECT_EQ(Ram(21)->Status, 6);
}

TEST_F(Messung, EachOwnInputIsPossibleExactlyWhereThisHardwareHasItsChannel) {
  // Host channels for S1-S8 and S13; none for S9-S12, S14, S15 and the flow rotor S21.
  const int mitKanal[] = {1, 2, 3, 4, 5, 6, 7, 8, 13};
  for (int n = 1; n <= 21; ++n) {
    Ram(n)->Zustand = static_cast<uint8_t>(Ram(n)->Zustand | Sensor_Moeglich_Bit);
    Ram(n)->Wert_C = 123;
    Ram(n)->Status = 7;
  }
  Regelung_Messen();
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21}) {
    const bool erwartet = std::find(std::begin(mitKanal), std::end(mitKanal), n) != std::end(mitKanal);
    EXPECT_EQ(Moeglich(n), erwartet) << n;
    // An input without a channel reads no value, switched off.
    if (!erwartet && n <= 15) {
      EXPECT_EQ(Ram(n)->Wert_C, 9999) << n;
      EXPECT_EQ(Ram(n)->Status, 6) << n;
    }
  }
}

// ----------------------------------------------------- digital sensors

TEST_F(Messung, DigitalSensorsFromTheBusRecords) {
  SensorGrundfosDigitalTeilA* s19 = SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(19));
  SensorGrundfosDigitalTeilA* s20 = SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(20));
  SensorGrundfosDigitalTeilRam* r19 = SensorGrundfosDigital_TeilRam(SensorGrundfosDigital_DescriptorOf(19));
  s19->Type = 1;
  s20->Type = 2;
  A(19)->Offset_K = 3;
  // No packet yet: faults.
  Regelung_Messen();
  EXPECT_TRUE(Moeglich(19));
  EXPECT_EQ(Ram(19)->Wert_C, 9999);
  EXPECT_EQ(Ram(19)->Status, 8);
  EXPECT_EQ(r19->Wert1, -1);
  EXPECT_EQ(Flow(19)->Status, 8);
  EXPECT_EQ(Druck(20)->Wert_Bar, 9999);
  EXPECT_EQ(Druck(20)->Status, 8);
  *Bus_GetDigitalSensor(19) = BusDigitalSensor{0x20, 0, 4025, 1234, 1};
  *Bus_GetDigitalSensor(20) = BusDigitalSensor{0x21, 0, 2000, 29, 1};
  Regelung_Messen();
  EXPECT_EQ(Ram(19)->Wert_C, 405);
  EXPECT_EQ(Ram(19)->Wert_F, 1044);
  EXPECT_EQ(Ram(19)->Status, 7);
  EXPECT_EQ(r19->Wert1, 4025);
  EXPECT_EQ(r19->Wert2, 1234);
  EXPECT_EQ(Flow(19)->Wert_LpH, 740u);
  EXPECT_EQ(Flow(19)->Wert_GpH, 195u);
  EXPECT_EQ(Flow(19)->Status, 7);
  EXPECT_EQ(Druck(19)->Wert_Bar, 9999);
  // 0.29 bar held in double precision reads one hundredth below.
  EXPECT_EQ(Druck(20)->Wert_Bar, 28);
  EXPECT_EQ(Druck(20)->Wert_Psi, 42);
  EXPECT_EQ(Druck(20)->Status, 7);
  EXPECT_EQ(Flow(20)->Wert_LpH, 0u);
  // Humidity: whole percent.
  s20->Type = 3;
  Bus_GetDigitalSensor(20)->wert2 = 5599;
  Regelung_Messen();
  EXPECT_EQ(Feuchte(20)->Wert, 55);
  EXPECT_EQ(Druck(20)->Wert_Bar, 9999);
  Bus_GetDigitalSensor(20)->wert2 = 10000;  // full scale reads 100 %
  Regelung_Messen();
  EXPECT_EQ(Feuchte(20)->Wert, 100);
  // The record goes stale: no humidity, a fault.
  Bus_GetDigitalSensor(20)->gueltig = 0;
  Regelung_Messen();
  EXPECT_EQ(Feuchte(20)->Wert, 0);
  EXPECT_EQ(Feuchte(20)->Status, 8);
  Bus_GetDigitalSensor(20)->gueltig = 1;
  // No type: deactivated whatever the bus says.
  s19->Type = 0;
  Regelung_Messen();
  EXPECT_EQ(Ram(19)->Status, 6);
  EXPECT_EQ(r19->Wert2, -1);
  EXPECT_EQ(Flow(19)->Wert_LpH, 0u);
  // 20 l/min for three seconds is 0.999999 litres: no whole litre yet; the
  // fourth second carries one over and keeps the rest.
  s19->Type = 1;
  Bus_GetDigitalSensor(19)->wert2 = 2000;
  FlowB(19)->TotalWert_L = 0;
  Flow(19)->TotalWertFractional_L = 0;
  for (int s = 0; s < 3; ++s) Regelung_Messen();
  EXPECT_EQ(FlowB(19)->TotalWert_L, 0u);
  EXPECT_EQ(Flow(19)->TotalWertFractional_L, 999999u);
  Regelung_Messen();
  EXPECT_EQ(FlowB(19)->TotalWert_L, 1u);
  EXPECT_EQ(Flow(19)->TotalWertFractional_L, 333332u);
}

// Each second quantity of a digital or analogue sensor by its type: the kind
// the type measures gets the reading or the fault, the other kinds show no
// value, whatever they held before. Sensors 17 and 19 are the first of their
// pair, 18 and 20 the last.
TEST_F(Messung, OnlyTheKindItsTypeMeasuresHoldsAValueOnEveryDigitalAndAnalogueSensor) {
  constexpr int kKeiner = 6, kGut = 7, kFehler = 8;
  struct Fall {
    int typ;
    bool gueltig;  // the bus record is current, or the second voltage lies in its window
    int sensor, fluss, druck, feuchte;  // statuses of the temperature and of each kind
  } faelle[] = {
      {1, true, kGut, kGut, kKeiner, kKeiner},       {2, true, kGut, kKeiner, kGut, kKeiner},
      {3, true, kGut, kKeiner, kKeiner, kGut},       {1, false, -1, kFehler, kKeiner, kKeiner},
      {2, false, -1, kKeiner, kFehler, kKeiner},     {3, false, -1, kKeiner, kKeiner, kFehler},
      {0, true, kKeiner, kKeiner, kKeiner, kKeiner}, {4, true, kKeiner, kKeiner, kKeiner, kKeiner},
  };
  for (const int n : {17, 18, 19, 20}) {
    const bool digital = n >= 19;
    ASSERT_NE(Flow(n), nullptr) << n;
    ASSERT_NE(Druck(n), nullptr) << n;
    ASSERT_NE(Feuchte(n), nullptr) << n;
    for (const Fall& f : faelle) {
      SCOPED_TRACE("S" + std::to_string(n) + " type " + std::to_string(f.typ) + (f.gueltig ? " valid" : " fault"));
      // Every kind holds a value from before.
      *Flow(n) = SensorVolumenstromTeilRam{};
      Flow(n)->Wert_LpH = 500;
      Flow(n)->Status = kGut;
      Druck(n)->Wert_Bar = 150;
      Druck(n)->Status = kGut;
      Feuchte(n)->Wert = 40;
      Feuchte(n)->Status = kGut;
      if (digital) {
        SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(n))->Type = static_cast<int8_t>(f.typ);
        *Bus_GetDigitalSensor(n) = BusDigitalSensor{0x20, 0, 2000, 2000, static_cast<uint8_t>(f.gueltig ? 1 : 0)};
        Regelung_Messen();
      } else {
        SensorGrundfosAnalogTeilA* g = SensorGrundfosAnalog_TeilA(SensorGrundfosAnalog_DescriptorOf(n));
        g->VolumenstromMinimum = 2;
        g->VolumenstromMaximum = 40;
        g->DruckMaximum = 60;
        Regelung_AnalogSensor(n, f.typ, 2000000, f.gueltig ? 1650000 : 100000);
      }
      // An analogue sensor's temperature has its own channel: only a digital one's record fails as a whole.
      const int sensor = f.sensor >= 0 ? f.sensor : digital ? kFehler : kGut;
      EXPECT_EQ(Ram(n)->Status, sensor);
      EXPECT_EQ(Flow(n)->Status, f.fluss);
      EXPECT_EQ(Druck(n)->Status, f.druck);
      EXPECT_EQ(Feuchte(n)->Status, f.feuchte);
      if (f.fluss != kGut) EXPECT_EQ(Flow(n)->Wert_LpH, 0u);
      if (f.druck != kGut) EXPECT_EQ(Druck(n)->Wert_Bar, 9999);
      if (f.feuchte != kGut) EXPECT_EQ(Feuchte(n)->Wert, 0);
    }
  }
}

// A digital humidity beyond the scale is held at its ends.
TEST_F(Messung, DigitalHumidityIsHeldBetweenNoneAndFull) {
  SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(20))->Type = 3;
  for (const auto& [hundertstel, prozent] : {std::pair{-500, 0}, std::pair{12000, 100}, std::pair{199, 1}}) {
    *Bus_GetDigitalSensor(20) = BusDigitalSensor{0x21, 0, 2000, static_cast<int16_t>(hundertstel), 1};
    Regelung_Messen();
    EXPECT_EQ(Feuchte(20)->Wert, prozent) << hundertstel;
    EXPECT_EQ(Feuchte(20)->Status, 7) << hundertstel;
  }
}

// ----------------------------------------------------------- modules

TEST(Busdaten, EachStoreKeepsItsOwnRangeAndTheResetClearsIt) {
  Bus_ResetSensordaten();
  // Module sensors 22 to 51, modules 1 to 5, digital sensors 19 and 20; outside them nothing is kept.
  for (int sensor : {21, 22, 51, 52}) Bus_SetModulMesswert(sensor, 1000u + sensor);
  for (int sensor : {21, 22, 51, 52}) EXPECT_EQ(Bus_GetModulMesswert(sensor), sensor == 21 || sensor == 52 ? 0u : 1000u + sensor) << sensor;
  for (int modul : {0, 1, 5, 6}) Bus_SetModulPraesenz(modul, static_cast<uint16_t>(modul));
  for (int modul : {0, 1, 5, 6}) EXPECT_EQ(Bus_GetModulPraesenz(modul), modul == 0 || modul == 6 ? 0xFFFF : modul) << modul;
  EXPECT_EQ(Bus_GetDigitalSensor(18), nullptr);
  EXPECT_EQ(Bus_GetDigitalSensor(21), nullptr);
  ASSERT_NE(Bus_GetDigitalSensor(19), Bus_GetDigitalSensor(20));
  Bus_GetDigitalSensor(19)->wert1 = 19;
  Bus_GetDigitalSensor(20)->wert1 = 20;
  EXPECT_EQ(Bus_GetDigitalSensor(19)->wert1, 19);
  Bus_ResetSensordaten();
  EXPECT_EQ(Bus_GetModulMesswert(22), 0u);
  EXPECT_EQ(Bus_GetModulMesswert(51), 0u);
  EXPECT_EQ(Bus_GetModulPraesenz(1), 0xFFFF);
  EXPECT_EQ(Bus_GetModulPraesenz(5), 0xFFFF);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->wert1, 0);
  EXPECT_EQ(Bus_GetDigitalSensor(20)->wert1, 0);
}

TEST_F(Messung, ModuleStatusesAndTheirSensors) {
  // Module 1 activated and present, 2 activated but absent, 3 not activated.
  Set("Modul1_Aktiviert", 1);
  Set("Modul2_Aktiviert", 1);
  Bus_SetModulPraesenz(1, 9999);
  Bus_SetModulPraesenz(2, 10000);
  Bus_SetModulPraesenz(3, 0);
  A(22)->Type = 3;
  A(23)->Type = 6;
  A(24)->Type = 8;
  A(25)->Type = 4;
  Bus_SetModulMesswert(22, 1000000);
  Bus_SetModulMesswert(23, 500000);
  Bus_SetModulMesswert(25, 2050000);
  // Bits a module no longer has are cleared: module 3 is never possible, module 2 is not there.
  Modul_TeilRam(Modul_DescriptorOf(3))->Zustand = Modul_Moeglich_Bit;
  Modul_TeilRam(Modul_DescriptorOf(2))->Zustand = Modul_Vorhanden_Bit;
  Regelung_Messen();
  EXPECT_EQ(Get("Modul1_Status"), 9);
  EXPECT_EQ(Get("Modul2_Status"), 8);
  EXPECT_EQ(Get("Modul3_Status"), 6);
  EXPECT_EQ(Get("Modul1_Moeglich"), 1);
  EXPECT_EQ(Get("Modul2_Moeglich"), 1);
  EXPECT_EQ(Get("Modul3_Moeglich"), 0);
  EXPECT_EQ(Get("Modul5_Moeglich"), 0);
  EXPECT_EQ(Get("Modul1_Vorhanden"), 1);
  EXPECT_EQ(Get("Modul2_Vorhanden"), 0);
  EXPECT_EQ(Get("Modul3_Vorhanden"), 1);  // present, though not activated
  // Module 1: converted as the controller's own inputs.
  EXPECT_EQ(Ram(22)->Wert_C, 0);
  EXPECT_EQ(Ram(22)->Status, 7);
  EXPECT_TRUE(Moeglich(22));
  // Its switch closes, but stays deactivated; the second switch type is none here.
  EXPECT_EQ(Ram(23)->Wert_C, -9999);
  EXPECT_EQ(Ram(23)->Status, 6);
  EXPECT_TRUE(Geschlossen(23));
  EXPECT_EQ(Ram(24)->Wert_C, 9999);
  EXPECT_EQ(Ram(24)->Status, 6);
  EXPECT_EQ(Bas(25)->Betriebsart, 1);
  EXPECT_EQ(Ram(25)->Status, 7);
  // Module 2, activated but absent: no value, fault.
  EXPECT_EQ(Ram(28)->Wert_C, 9999);
  EXPECT_EQ(Ram(28)->Status, 8);
  EXPECT_TRUE(Moeglich(28));
  // Module 3, not activated: deactivated and not possible.
  EXPECT_EQ(Ram(34)->Status, 6);
  EXPECT_FALSE(Moeglich(34));
  // The last module and its last sensor, 51, are measured as the first.
  Set("Modul5_Aktiviert", 1);
  Bus_SetModulPraesenz(5, 0);
  A(51)->Type = 3;
  A(46)->Type = 3;
  Bus_SetModulMesswert(51, 1385100);
  Bus_SetModulMesswert(46, 1000000);
  Regelung_Messen();
  EXPECT_EQ(Get("Modul5_Status"), 9);
  EXPECT_EQ(Get("Modul5_Vorhanden"), 1);
  EXPECT_EQ(Ram(51)->Wert_C, 1000);
  EXPECT_EQ(Ram(51)->Status, 7);
  EXPECT_TRUE(Moeglich(51));
  EXPECT_EQ(Ram(46)->Wert_C, 0);
  EXPECT_EQ(Ram(46)->Status, 7);
  // The module goes away: its closed switch opens.
  Bus_SetModulPraesenz(1, 0xFFFF);
  Regelung_Messen();
  EXPECT_EQ(Get("Modul1_Status"), 8);
  EXPECT_EQ(Get("Modul1_Vorhanden"), 0);
  EXPECT_EQ(Get("Modul1_Moeglich"), 1);
  EXPECT_FALSE(Geschlossen(23));
  EXPECT_EQ(Ram(22)->Status, 8);
}

// ------------------------------------------------------ virtual sensors

TEST_F(Messung, VirtualSensorsFollowTheirHeatingCircuits) {
  Set("Heizung_Heizkreis2_Type", 1);
  Set("Heizung_Heizkreis2_TVorlaufSoll_C", 452);
  Set("Heizung_Heizkreis2_TVorlaufSoll_F", 1133);
  Set("Heizung_Heizkreis3_Type", 1);
  Set("Heizung_Heizkreis3_Status", 8);
  Set("Heizung_Heizkreis3_OFernzugriff", 1);
  Set("Heizung_Heizkreis3_Fernzugriff_Modus", 2);
  Set("Heizung_Heizkreis3_Fernzugriff_SensorApp_Wert_K", -25);
  Set("Heizung_Heizkreis3_Fernzugriff_SensorApp_Wert_R", -45);
  Set("Heizung_Heizkreis4_OFernzugriff", 1);  // no circuit type: nothing
  Set("Heizung_Heizkreis4_Fernzugriff_Modus", 2);
  // The last circuit, 7, with both.
  Set("Heizung_Heizkreis7_Type", 1);
  Set("Heizung_Heizkreis7_TVorlaufSoll_C", 380);
  Set("Heizung_Heizkreis7_OFernzugriff", 1);
  Set("Heizung_Heizkreis7_Fernzugriff_Modus", 2);
  Set("Heizung_Heizkreis7_Fernzugriff_SensorApp_Wert_K", 15);
  Regelung_Messen();
  EXPECT_EQ(Get("Sensor_Virtuell_Hk7_Wert_C"), 380);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk7_Moeglich"), 1);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv7_Wert_C"), 15);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv7_Moeglich"), 1);
  // Circuit k's flow set temperature is sensor 51 + k.
  EXPECT_EQ(Get("Sensor_Virtuell_Hk2_Wert_C"), 452);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk2_Wert_F"), 1133);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk2_Status"), 7);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk2_Moeglich"), 1);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk3_Status"), 8);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk1_Wert_C"), 9999);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk1_Status"), 6);
  EXPECT_EQ(Get("Sensor_Virtuell_Hk1_Moeglich"), 0);
  // Its remote adjuster over remote access is sensor 58 + k.
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Wert_C"), -25);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Wert_F"), -45);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Status"), 7);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Moeglich"), 1);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv2_Status"), 6);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv4_Status"), 6);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv4_Wert_C"), 9999);
  Set("Heizung_Heizkreis3_Fernzugriff_Modus", 1);
  Regelung_Messen();
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Moeglich"), 0);
  // The remote-access mode alone, without the remote-access option, is not enough.
  Set("Heizung_Heizkreis3_Fernzugriff_Modus", 2);
  Set("Heizung_Heizkreis3_OFernzugriff", 0);
  Regelung_Messen();
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Moeglich"), 0);
  EXPECT_EQ(Get("Sensor_Virtuell_Fv3_Status"), 6);
}

}  // namespace
