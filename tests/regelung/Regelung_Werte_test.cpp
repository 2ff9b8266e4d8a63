// The record-level steps of the cycle statistics: the extremes of the flow,
// pressure and humidity sensors and the relays' operating seconds.
#include "regelung/Regelung_Werte.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "regelung/Regelung_Kanaele.h"
#include "values/ValuesTestState.h"

namespace {

using RegelungWerte = ValuesStateFixture;

TEST_F(RegelungWerte, PressureExtremesTakeTheFirstReadingAndSkipTheMissingValue) {
  const SensorDruckRecord* s = SensorDruck_GetRecord(20);
  SensorDruckTeilB* b = SensorDruck_TeilB(s);
  SensorDruckTeilRam* live = SensorDruck_TeilRam(s);
  *b = SensorDruckTeilB{9999, 9999, 9999, 9999};  // the defaults: no extreme yet
  struct Fall {
    int16_t bar;
    int16_t minimum, maximum;
  };
  // Each reading after the ones before it; 9999 is no reading.
  const Fall faelle[] = {{9999, 9999, 9999}, {150, 150, 150}, {120, 120, 150}, {9999, 120, 150}, {210, 120, 210},
                         {9998, 120, 9998}};
  for (const Fall& f : faelle) {
    live->Wert_Bar = f.bar;
    live->Wert_Psi = 9999;
    Regelung_DruckExtremwerte(20);
    EXPECT_EQ(b->MinimumWert_Bar, f.minimum) << f.bar;
    EXPECT_EQ(b->MaximumWert_Bar, f.maximum) << f.bar;
    EXPECT_EQ(b->MinimumWert_Psi, 9999);
    EXPECT_EQ(b->MaximumWert_Psi, 9999);
  }
}

TEST_F(RegelungWerte, HumidityExtremesFollowValidReadingsOnly) {
  const SensorLuftfeuchtigkeitRecord* s = SensorLuftfeuchtigkeit_GetRecord(17);
  SensorLuftfeuchtigkeitTeilB* b = SensorLuftfeuchtigkeit_TeilB(s);
  SensorLuftfeuchtigkeitTeilRam* live = SensorLuftfeuchtigkeit_TeilRam(s);
  *b = SensorLuftfeuchtigkeitTeilB{-1, -1};  // the defaults: no extreme yet
  struct Fall {
    int8_t status, wert;
    int8_t minimum, maximum;
  };
  const Fall faelle[] = {{8, 40, -1, -1}, {6, 40, -1, -1}, {7, 40, 40, 40}, {7, 0, 0, 40},
                         {6, 90, 0, 40},  {7, 100, 0, 100}};
  for (const Fall& f : faelle) {
    live->Status = f.status;
    live->Wert = f.wert;
    Regelung_FeuchteExtremwerte(17);
    EXPECT_EQ(b->MinimumWert, f.minimum) << int{f.status} << " " << int{f.wert};
    EXPECT_EQ(b->MaximumWert, f.maximum) << int{f.status} << " " << int{f.wert};
  }
}

TEST_F(RegelungWerte, FlowMaximaInBothUnits) {
  const SensorVolumenstromRecord* s = SensorVolumenstrom_GetRecord(21);
  SensorVolumenstromTeilB* b = SensorVolumenstrom_TeilB(s);
  SensorVolumenstromTeilRam* live = SensorVolumenstrom_TeilRam(s);
  b->MaximumWert_LpH = 300;
  b->MaximumWert_GpH = 80;
  for (auto [lph, gph, maxL, maxG] : {std::array<uint32_t, 4>{200, 52, 300, 80}, {450, 119, 450, 119}, {0, 0, 450, 119}}) {
    live->Wert_LpH = lph;
    live->Wert_GpH = gph;
    Regelung_VolumenstromExtremwerte(21);
    EXPECT_EQ(b->MaximumWert_LpH, maxL) << lph;
    EXPECT_EQ(b->MaximumWert_GpH, maxG) << lph;
  }
}

TEST_F(RegelungWerte, OperatingSecondsStartAgainAfter359999999) {
  for (int relais : {1, 45}) {
    RelaisTeilB* b = Relais_TeilB(Relais_GetRecord(relais));
    for (auto [vorher, nachher] : {std::array<uint32_t, 2>{0, 1}, {359999998u, 359999999u}, {359999999u, 0}}) {
      b->Betriebssekunden = vorher;
      Regelung_ZaehleBetriebssekunde(relais);
      EXPECT_EQ(b->Betriebssekunden, nachher) << relais << " " << vorher;
    }
  }
  Regelung_ZaehleBetriebssekunde(46);  // no such relay: nothing to count
}

TEST(RegelungWerteLed, APatternTheLedDidNotTakeIsSentAgain) {
  fake::DeviceState& d = fake::Devices();
  const bool gebunden = d.bound.count("Led") != 0;
  d.bound.insert("Led");
  Regelung_SetzeLed(1);  // a known last pattern
  d.bound.erase("Led");
  d.ledStates.clear();
  Regelung_SetzeLed(2);  // refused: no LED yet
  d.bound.insert("Led");
  Regelung_SetzeLed(2);
  Regelung_SetzeLed(2);  // taken now: the same pattern is not sent again
  EXPECT_EQ(d.ledStates, (std::vector<std::pair<int, int>>{{0, 2}}));
  if (!gebunden) d.bound.erase("Led");
  d.ledStates.clear();
}

}  // namespace
