// The building blocks the heating functions share: the binding of a sensor
// number to its input function and the evaluation of an activation setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Heizung_Bausteine.h"
#include "heizung/Heizung_Wf.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

struct HeizungBausteine : anlagetest::Fixture {
};

// Off when not enabled; mode 1 on; mode 2 follows a readable closed switch;
// any other mode, no switch, an open switch, or an input that is no switch,
// off.
TEST_F(HeizungBausteine, TheActivationFollowsItsModeAndSwitch) {
  AlsSchalter(1);
  AlsSchalter(5);
  Temperatur(3, 500);
  const struct {
    bool enabled;
    int schalter, modus;
    bool zu;
    int8_t status;
  } faelle[] = {
      {false, 5, 1, true, 6}, {false, 5, 2, true, 6}, {true, 0, 1, false, 10}, {true, 5, 0, true, 9},
      {true, 5, 3, true, 9},  {true, 5, 2, true, 10}, {true, 5, 2, false, 9},  {true, 0, 2, true, 9},
      {true, -1, 2, true, 9}, {true, 3, 2, true, 9},  {true, 1, 2, true, 10},  {true, 1, 2, false, 9},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.enabled << " switch " << f.schalter << " mode " << f.modus << " closed "
                                    << f.zu);
    Schalter(1, f.zu);
    Schalter(5, f.zu);
    EXPECT_EQ(HeizungBaustein::AktiviertStatus(env, f.enabled, static_cast<int8_t>(f.schalter),
                                               static_cast<int8_t>(f.modus)),
              f.status);
  }
}

// A sensor number bound while active: 0 gives the function without an
// input, an input that can measure gives the function on it; an input that
// cannot, a number beyond the inputs, or any number while inactive, is
// cleared to 0.
TEST_F(HeizungBausteine, ASensorNumberBindsToItsInputOrIsCleared) {
  AlsSchalter(5);
  const struct {
    bool aktiv;
    int nr;
    uint16_t maske;
    bool funktion;
    int nrDanach;
  } faelle[] = {
      {true, 0, 0x01, true, 0},   {true, 3, 0x01, true, 3},   {true, 5, 0x20, true, 5},  {true, 5, 0x01, false, 0},
      {true, 3, 0x20, false, 0},  {true, TCC_MAX_EINGAENGE + 1, 0x01, false, 0},        {false, 3, 0x01, false, 0},
      {false, 0, 0x01, false, 0}, {true, 1, 0x01, true, 1},   {false, 1, 0x01, false, 0},
  };
  // Each binding while active is reported with its mask, to whoever watches.
  static std::vector<std::pair<const void*, uint16_t>> gemeldet;
  Sensor_BindBeobachtung = [](const void* sensorNr, uint16_t maske) { gemeldet.emplace_back(sensorNr, maske); };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.aktiv << " input " << f.nr << " mask " << f.maske);
    int8_t nr = static_cast<int8_t>(f.nr);
    gemeldet.clear();
    const uint16_t funktion = HeizungBaustein::BindeSensor(env, f.aktiv, &nr, f.maske, 48, 2);
    using Meldungen = std::vector<std::pair<const void*, uint16_t>>;
    const Meldungen erwartet = f.aktiv ? Meldungen{{&nr, f.maske}} : Meldungen{};
    EXPECT_EQ(gemeldet, erwartet);
    EXPECT_EQ(nr, f.nrDanach);
    EXPECT_EQ(funktion, f.funktion ? Tcc_ErzeugeEingangsFunktion(48, 2) : 0);
    uint8_t eingang = 0;
    Tcc_GetEingangByFunktion(env, funktion, &eingang, nullptr);
    EXPECT_EQ(eingang, f.funktion ? f.nr : 0);
    Neuaufbau();
  }
  Sensor_BindBeobachtung = nullptr;
  EXPECT_EQ(HeizungBaustein::BindeSensor(env, true, nullptr, 0x01, 48, 2), 0);
  // The last input binds like the first.
  Tcc_DefiniereEingang(env, TCC_MAX_EINGAENGE, 7, 0x01);
  int8_t letzter = TCC_MAX_EINGAENGE;
  const uint16_t funktion = HeizungBaustein::BindeSensor(env, true, &letzter, 0x01, 48, 2);
  EXPECT_EQ(letzter, TCC_MAX_EINGAENGE);
  uint8_t eingang = 0;
  Tcc_GetEingangByFunktion(env, funktion, &eingang, nullptr);
  EXPECT_EQ(eingang, TCC_MAX_EINGAENGE);
  Neuaufbau();
  // A stored number cleared is sealed; its write is left to the cycle's own.
  int8_t* gespeichert = &Heizung_WfParameter(1)->Sensor1_Nr;
  *gespeichert = 3;
  App_ClearFlags(0xFF);
  StoreRequestLog::Entries().clear();
  EXPECT_EQ(HeizungBaustein::BindeSensor(env, false, gespeichert, 0x01, 48, 2), 0);
  EXPECT_EQ(*gespeichert, 0);
  EXPECT_FALSE(StoreRequestLog::Entries().empty());
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
}

}  // namespace
