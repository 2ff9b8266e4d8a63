// Rows over the values the control cycle keeps and reports: the temperature
// extremes of an input in both units, the operating seconds of the first and
// the last relay, a stored setting outside its table as a configuration
// fault, and a temperature split into both units.
#include <gtest/gtest.h>

#include <string>

#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/RegelungGestartet.h"
#include "regelung/Regelung_Meldungen.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Regelung_Zyklus.h"
#include "values/ValuesTestState.h"

namespace {

using Messreihen = regelungtest::InitialisierteRegelung;

TEST_F(Messreihen, EachTemperatureExtremeFollowsItsOwnUnitAndIsResetAlone) {
  Sensor_TeilA(Sensor_DescriptorOf(1))->Type = 3;
  Anlage_Reconfigure(env, 1);
  SensorTeilB* b = Sensor_TeilB(Sensor_DescriptorOf(1));
  SensorTeilRam* live = Sensor_TeilRam(Sensor_DescriptorOf(1));
  constexpr int16_t kGeloescht = 9999;  // a reset extreme: no valid temperature
  enum Was { kKeins, kMinC, kMinF, kMaxC, kMaxF };
  struct Fall {
    Was geloescht;
    int16_t c, f;                        // the reading in both units
    int16_t minC, minF, maxC, maxF;      // the extremes after it
  } faelle[] = {
      // A reading between every stored extreme changes none of them.
      {kKeins, 200, 680, 100, 500, 300, 900},
      // Each reset extreme takes the reading; the three others stay.
      {kMinC, 200, 680, 200, 500, 300, 900},
      {kMinF, 200, 680, 100, 680, 300, 900},
      {kMaxC, 200, 680, 100, 500, 200, 900},
      {kMaxF, 200, 680, 100, 500, 300, 680},
      // The units move apart: each extreme compares its own unit's reading.
      {kKeins, 50, 1000, 50, 500, 300, 1000},
      {kKeins, 400, 400, 100, 400, 400, 900},
  };
  for (const Fall& f : faelle) {
    b->MinimumWert_C = f.geloescht == kMinC ? kGeloescht : 100;
    b->MinimumWert_F = f.geloescht == kMinF ? kGeloescht : 500;
    b->MaximumWert_C = f.geloescht == kMaxC ? kGeloescht : 300;
    b->MaximumWert_F = f.geloescht == kMaxF ? kGeloescht : 900;
    live->Wert_C = f.c;
    live->Wert_F = f.f;
    live->Status = 7;
    Regelung_Statistik(env);
    SCOPED_TRACE("reset " + std::to_string(f.geloescht) + ", reading " + std::to_string(f.c) + " / " +
                 std::to_string(f.f));
    EXPECT_EQ(b->MinimumWert_C, f.minC);
    EXPECT_EQ(b->MinimumWert_F, f.minF);
    EXPECT_EQ(b->MaximumWert_C, f.maxC);
    EXPECT_EQ(b->MaximumWert_F, f.maxF);
  }
}

TEST_F(Messreihen, TheFirstAndTheLastRelayCountTheirOperatingSecondsWhileRunning) {
  for (const int r : {1, 45}) {
    ASSERT_NE(Relais_DescriptorOf(r), nullptr) << r;
    RelaisTeilB* b = Relais_TeilB(Relais_DescriptorOf(r));
    if (Tcc_GetRelaisTyp(env, static_cast<int8_t>(r)) == 0) Tcc_DefiniereRelais(env, static_cast<int8_t>(r), 1);
    Tcc_SetRelaisBetriebsart(env, static_cast<int8_t>(r), TCC_BETRIEBSART_MINIMUM);
    ASSERT_EQ(Tcc_IstRelaisAktiv(env, static_cast<int8_t>(r)), 1) << r;
    for (const int8_t wert : {0, 30}) {
      b->Betriebssekunden = 500;
      Relais_TeilRam(Relais_DescriptorOf(r))->Wert = wert;
      Regelung_Statistik(env);
      EXPECT_EQ(b->Betriebssekunden, wert > 0 ? 501u : 500u) << "relay " << r << " at " << int(wert);
    }
  }
}

TEST_F(Messreihen, AStoredSettingOutsideItsTableIsACurrentAndUnacknowledgedConfigurationFault) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  // A sensor type no table knows, then mended.
  for (const int8_t typ : {int8_t{3}, int8_t{42}, int8_t{3}}) {
    Sensor_TeilA(Sensor_DescriptorOf(1))->Type = typ;
    Anlage_Reconfigure(env, 1);
    Regelung_Meldungen(env);
    const uint32_t aktuell = static_cast<uint32_t>(Values_GetById(ValueId_Error_AktuelleFehlerMaske));
    const uint32_t offen = static_cast<uint32_t>(Values_GetById(ValueId_Error_UnquittierteFehlerMaske));
    EXPECT_EQ((aktuell & MELDUNG_KONFIGURATION) != 0, typ == 42) << int(typ);
    EXPECT_EQ((offen & MELDUNG_KONFIGURATION) != 0, typ == 42) << int(typ);
  }
}

TEST(MessreihenEinheiten, ASplitTemperatureFillsOnlyTheUnitsAskedFor) {
  // Without an environment the value counts as Celsius; either target may be left out.
  uint16_t c = 1, f = 1;
  Regelung_SplitTemperatureCF(nullptr, 200, &c, &f);
  EXPECT_EQ(c, 200);
  EXPECT_EQ(f, 680);
  Umgebung env{};
  env.temperaturEinheit = 1;
  f = 1;
  Regelung_SplitTemperatureCF(&env, 1040, nullptr, &f);
  EXPECT_EQ(f, 1040);
  c = 1;
  Regelung_SplitTemperatureCF(&env, 1040, &c, nullptr);
  EXPECT_EQ(c, 400);
}

}  // namespace
