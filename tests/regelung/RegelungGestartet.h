#pragma once
// The control core started as at power-up over the settings of the test's
// start: the fake host's clock moves on by itself, env is the core's own
// environment. The fixtures of the areas above build their set-up on it.
#include <gtest/gtest.h>

#include "Tcc.h"
#include "fake/FakePlatform.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "values/ValuesTestState.h"

namespace regelungtest {

// A reading at controller input n in tenths of a degree Celsius (the
// Fahrenheit value beside it); status 7 is valid.
inline void SetzeTemperatur(int n, int wert, int8_t status = 7) {
  SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
  ASSERT_NE(live, nullptr);
  live->Wert_C = static_cast<int16_t>(wert);
  live->Wert_F = static_cast<int16_t>(wert * 9 / 5 + 320);
  live->Status = status;
}

struct GestarteteRegelung : ValuesStateFixture {
  Umgebung* env = nullptr;

  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Host().autoAdvance = 1;
    Regelung_Initialize();
    env = Regelung_GetUmgebung();
  }
};

// The control core initialised without moving the clock: the fixture hands
// the environment's functions back at the end.
struct InitialisierteRegelung : ValuesStateFixture {
  Umgebung* env = Regelung_GetUmgebung();
  void SetUp() override {
    ValuesStateFixture::SetUp();
    Regelung_Initialize();
  }
  void TearDown() override {
    Tcc_SetUmgebungsFunktionen(env, nullptr);
    ValuesStateFixture::TearDown();
  }
};

}  // namespace regelungtest
