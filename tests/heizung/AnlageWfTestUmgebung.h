#pragma once
// The control core after its start, for the tests of the system optional
// functions: objects are created through the create operation, sensors get
// readings, group 3 is processed on its own, and the actuator requests the
// blocks leave are read back.
#include <gtest/gtest.h>

#include <cstdio>

#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakePlatform.h"
#include "heizung/Anlage_Wf.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/RegelungGestartet.h"
#include "values/ValuesTestState.h"

namespace anlagetest {

struct Anforderung {
  uint8_t prioritaet = 0;
  int32_t wert = 0;
  uint16_t t1 = 0;
  uint16_t t2 = 0;
};

struct Fixture : regelungtest::GestarteteRegelung {
  void SetUp() override {
    regelungtest::GestarteteRegelung::SetUp();
    Anlage_RefreshWfTypeNames(env);
  }

  // The key the list offers for the next object of a type.
  static uint16_t NeuerKey(int typ) {
    return static_cast<uint16_t>(Values_GetById(static_cast<ValueId>(ValueId_Anlage_NeueWfTypeParallelrelais_Name + typ - 1)));
  }
  // Creates and confirms an object of the type; its object number.
  int Neu(int typ) {
    const uint16_t key = NeuerKey(typ);
    const int n = Anlage_CreateWf(env, key, nullptr);
    Anlage_ConfirmWf(env, key);
    return n;
  }
  static Anlage_WfTeilA* P(int n) { return Anlage_WfParameter(n); }
  static Anlage_WfTeilRam* L(int n) { return Anlage_WfLive(n); }

  // A temperature at controller input n in tenths of a degree Celsius.
  static void Temperatur(int n, int wert, int8_t status = 7) { regelungtest::SetzeTemperatur(n, wert, status); }
  // Rebuilds the environment from the stored slots.
  void Neuaufbau() { Anlage_Reconfigure(env, 1); }
  // A temperature function bound to controller input `input` under id.
  uint16_t Eingang(int input, uint8_t id) {
    return Tcc_DefiniereEingangsFunktion(env, static_cast<int8_t>(input), 0x01, id, 0);
  }
  // Input s as a switch, closed or open.
  void AlsSchalter(int s) {
    char name[32];
    std::snprintf(name, sizeof name, "Sensor_Regler_S%d_Type", s);
    Values_SetRawById(Values_FindIdByName(name), 6);
    Neuaufbau();
  }
  static void Schalter(int s, bool zu) {
    SensorSchalterTeilRam* live = SensorSchalter_TeilRam(SensorSchalter_GetRecord(static_cast<int8_t>(s)));
    ASSERT_NE(live, nullptr);
    live->Zustand = static_cast<uint8_t>(zu ? live->Zustand | SensorSchalter_Wert_Bit
                                            : live->Zustand & ~SensorSchalter_Wert_Bit);
  }
  // One pass of block group 3.
  void Zyklus(int k = 1) {
    for (int i = 0; i < k; ++i) Tcc_VerarbeiteBloecke(env, ANLAGE_WF_GRUPPE, 0, 0);
  }
  Anforderung An(int16_t funktion) {
    Anforderung a;
    Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, static_cast<uint16_t>(funktion), 1, &a.prioritaet, &a.wert,
                                                    &a.t1, &a.t2);
    return a;
  }
};

}  // namespace anlagetest
