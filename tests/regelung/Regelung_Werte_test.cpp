// The record-level steps of the cycle statistics: the extremes of the flow,
// pressure and humidity sensors and the relays' operating seconds.
#include "regelung/Regelung_Werte.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "Values_Access.h"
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
  enum Geloescht : int8_t { kKeiner, kMinimum, kMaximum };
  struct Fall {
    int16_t bar, psi;
    int16_t minimum, maximum;
    int16_t minimumPsi, maximumPsi;
    Geloescht geloescht;  // reset from the balance page (back to 9999) before the reading
  };
  // Each reading after the ones before it; 9999 is no reading. Each unit keeps its own extremes.
  // A reset extreme takes the next reading; the other one stays.
  const Fall faelle[] = {{9999, 9999, 9999, 9999, 9999, 9999}, {150, 9999, 150, 150, 9999, 9999},
                         {120, 9999, 120, 150, 9999, 9999},    {9999, 9999, 120, 150, 9999, 9999},
                         {210, 9999, 120, 210, 9999, 9999},    {9998, 9999, 120, 9998, 9999, 9999},
                         {9999, 300, 120, 9998, 300, 300},     {9999, 250, 120, 9998, 250, 300},
                         {9999, 320, 120, 9998, 250, 320},     {150, 280, 120, 150, 250, 280, kMaximum},
                         {140, 260, 140, 150, 260, 280, kMinimum}};
  for (const Fall& f : faelle) {
    if (f.geloescht == kMinimum) b->MinimumWert_Bar = b->MinimumWert_Psi = 9999;
    if (f.geloescht == kMaximum) b->MaximumWert_Bar = b->MaximumWert_Psi = 9999;
    live->Wert_Bar = f.bar;
    live->Wert_Psi = f.psi;
    Regelung_DruckExtremwerte(20);
    EXPECT_EQ(b->MinimumWert_Bar, f.minimum) << f.bar << " " << f.psi;
    EXPECT_EQ(b->MaximumWert_Bar, f.maximum) << f.bar << " " << f.psi;
    EXPECT_EQ(b->MinimumWert_Psi, f.minimumPsi) << f.bar << " " << f.psi;
    EXPECT_EQ(b->MaximumWert_Psi, f.maximumPsi) << f.bar << " " << f.psi;
  }
}

TEST_F(RegelungWerte, HumidityExtremesFollowValidReadingsOnly) {
  const SensorLuftfeuchtigkeitRecord* s = SensorLuftfeuchtigkeit_GetRecord(17);
  SensorLuftfeuchtigkeitTeilB* b = SensorLuftfeuchtigkeit_TeilB(s);
  SensorLuftfeuchtigkeitTeilRam* live = SensorLuftfeuchtigkeit_TeilRam(s);
  *b = SensorLuftfeuchtigkeitTeilB{-1, -1};  // the defaults: no extreme yet
  enum Geloescht : int8_t { kKeiner, kMinimum, kMaximum };
  struct Fall {
    int8_t status, wert;
    int8_t minimum, maximum;
    Geloescht geloescht;  // reset from the balance page (back to -1) before the reading
  };
  // A reset extreme takes the next valid reading; the other one stays.
  const Fall faelle[] = {{8, 40, -1, -1}, {6, 40, -1, -1}, {7, 40, 40, 40}, {7, 0, 0, 40},
                         {6, 90, 0, 40},  {7, 100, 0, 100}, {7, 50, 0, 50, kMaximum}, {7, 30, 30, 50, kMinimum}};
  for (const Fall& f : faelle) {
    if (f.geloescht == kMinimum) b->MinimumWert = -1;
    if (f.geloescht == kMaximum) b->MaximumWert = -1;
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
  for (auto [lph, gph, maxL, maxG] : {std::array<uint32_t, 4>{200, 52, 300, 80}, {450, 119, 450, 119}, {0, 0, 450, 119},
                                     {450, 120, 450, 120}, {451, 120, 451, 120}}) {  // each unit by itself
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

TEST_F(RegelungWerte, InstanceIdsAreLookedUpPerInstance) {
  RegelungInstanzWert typ{"Heizung_Wf%d_Type"};
  std::vector<ValueId> ids;
  for (int runde = 0; runde < 2; ++runde) {  // the second round reads what the first one kept
    for (int n = 1; n <= 16; ++n) {
      const ValueId id = Values_FindInstanceId("Heizung_Wf%d_Type", n);
      ASSERT_NE(id, 0) << n;
      EXPECT_EQ(Regelung_InstanzId(typ, n), id) << n;
      if (runde == 0) ids.push_back(id);
    }
  }
  EXPECT_EQ(std::set<ValueId>(ids.begin(), ids.end()).size(), 16u);
  // Numbers outside 1 to 16 are looked up each time and leave the kept ids alone.
  EXPECT_EQ(Regelung_InstanzId(typ, 0), 0);
  EXPECT_EQ(Regelung_InstanzId(typ, 17), 0);
  EXPECT_EQ(Regelung_InstanzId(typ, 1), ids[0]);
  EXPECT_EQ(Regelung_InstanzId(typ, 16), ids[15]);

  Values_SetRawById(ids[2], 1);
  EXPECT_EQ(Regelung_LeseInstanz(typ, 3), 1);
  RegelungInstanzWert fehlt{"Regelung_Fehlt%d"};
  EXPECT_EQ(Regelung_LeseInstanz(fehlt, 1), 0);
  RegelungWert fehltEinzeln{"Regelung_Fehlt"};
  EXPECT_EQ(Regelung_Lese(fehltEinzeln), 0);
  Regelung_Schreibe(fehltEinzeln, 5, false);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
}

TEST_F(RegelungWerte, WritesMarkTheirBlockAndCommitUnlessDeferred) {
  struct Fall {
    const char* name;
    bool aufschieben;
    std::vector<std::tuple<bool, int, int>> anfragen;  // (write, block A, block B)
  };
  const Fall faelle[] = {
      {"Urlaubsfunktion_Tage", false, {{false, 1, 0}, {true, 1, 0}}},
      {"Urlaubsfunktion_Tage", true, {{false, 1, 0}}},
      {"Urlaubsfunktion_LokaleZeit", false, {{false, 0, 1}, {true, 0, 1}}},
      {"Urlaubsfunktion_LokaleZeit", true, {{false, 0, 1}}},
      {"Error_AktuelleFehlerMaske", false, {}},  // not stored
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.name << (f.aufschieben ? " deferred" : ""));
    StoreRequestLog::Entries().clear();
    RegelungWert wert{f.name};
    Regelung_Schreibe(wert, 3, f.aufschieben);
    EXPECT_EQ(Regelung_Lese(wert), 3);
    std::vector<std::tuple<bool, int, int>> anfragen;
    for (const StoreRequestLog::Entry& e : StoreRequestLog::Entries()) anfragen.emplace_back(e.write, e.a, e.b);
    EXPECT_EQ(anfragen, f.anfragen);
  }
  for (bool aufschieben : {false, true}) {
    StoreRequestLog::Entries().clear();
    Regelung_BlockBGeaendert(aufschieben);
    std::vector<std::tuple<bool, int, int>> anfragen;
    for (const StoreRequestLog::Entry& e : StoreRequestLog::Entries()) anfragen.emplace_back(e.write, e.a, e.b);
    using Liste = std::vector<std::tuple<bool, int, int>>;
    const Liste erwartet = aufschieben ? Liste{{false, 0, 1}} : Liste{{false, 0, 1}, {true, 0, 1}};
    EXPECT_EQ(anfragen, erwartet) << aufschieben;
  }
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
