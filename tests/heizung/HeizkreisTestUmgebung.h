#pragma once
// A heating circuit in the running control cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_Relais.h"
#include "heizung/Pt1000Eingaenge.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Wsu.h"
#include "values/ValuesTestState.h"

namespace heizungtest {

// The circuit's own week timer, newly taken: 06:00 to 22:00 on every day.
inline void TimerSechsBisZweiundzwanzig(HeizkreisTeilA* p) {
  p->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
  ASSERT_NE(p->SchaltuhrNr, 0);
  WsuTeilA* programm = Wsu_Get(p->SchaltuhrNr)->programm;
  programm->Programm |= Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  for (uint8_t* tag : {programm->Schaltuhr_Woche_TagMo_Daten, programm->Schaltuhr_Woche_TagDi_Daten,
                       programm->Schaltuhr_Woche_TagMi_Daten, programm->Schaltuhr_Woche_TagDo_Daten,
                       programm->Schaltuhr_Woche_TagFr_Daten, programm->Schaltuhr_Woche_TagSa_Daten,
                       programm->Schaltuhr_Woche_TagSo_Daten}) {
    std::memset(tag, 255, 12);
    tag[0] = 24;  // 06:00
    tag[1] = 88;  // 22:00
  }
}

// The circuit's backup heating switched on, its burner on heat request 1:
// relay R2 and signal output A1, in automatic.
inline void NachheizungMitAnforderung1(HeizkreisTeilA* p) {
  HeizungRelaisAnforderungTeilA* a = HeizungRelaisAnforderung_TeilA(Heizung_GetRelaisFunktion(1)->anforderung);
  a->Aktiviert_Modus = 1;
  a->Relais1_Nr = 2;
  a->Optionen = HeizungRelaisAnforderung_ORelais1_Bit | HeizungRelaisAnforderung_OAusgang1_Bit;
  a->Handbetrieb = 2;
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_ONachheizung_Bit);
}

// A circuit in the running control cycle: circuit 1 in use with flow sensor
// S3 and outdoor sensor S4, read through the fake host's inputs.
struct HeizkreisZyklus : ValuesStateFixture {
  std::map<int, double> temperaturen;
  std::map<int, int> milliohm;  // a sensor's raw reading, before its temperature

  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Host().autoAdvance = 1;
    fake::Devices().bound.insert("Input");
    fake::Host().input = [this](int input, int type) {
      if (type != 32) return 0;
      if (auto roh = milliohm.find(input + 1); roh != milliohm.end()) return roh->second;
      return heizungtest::Pt1000Eingaenge(temperaturen)(input, type);
    };
    Setze("InbetriebnahmeAbgeschlossen", 1);
    HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
    p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_Type_Bit);
    p->Nr = 1;
    p->Sensor1_Nr = 3;
    p->Sensor2_Nr = 4;
    p->Heizsystem = 2;
    temperaturen[3] = 40.0;
    temperaturen[4] = 5.0;
    Regelung_Initialize();
    Regelung_SetAnlaufZyklen(0);
  }
  void TearDown() override {
    fake::Host().input = nullptr;
    fake::Devices().bound.erase("Input");
    Heizung_SetUrlaubEingabeOffen(0);
    ValuesStateFixture::TearDown();
  }

  static void Setze(const char* name, int32_t wert) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, wert);
  }
  static int32_t Lies(const char* name) { return Values_GetById(Values_FindIdByName(name)); }

  static void Sekunde() {
    Regelung_Run();
    for (int i = 0; i < 20 && Regelung_IstZyklusAktiv(); ++i) Regelung_RunScheduler();
  }
  static void Sekunden(int n) {
    for (int i = 0; i < n; ++i) Sekunde();
  }
  // Circuit 1 with remote access and its operating-mode switch on S6 at the
  // given reading; the control started afresh.
  HeizkreisTeilA* SchalterAufS6(int milliohmS6) {
    Setze("Sensor_Regler_S6_Type", 4);
    milliohm[6] = milliohmS6;
    HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
    p->Optionen3 = static_cast<uint8_t>(p->Optionen3 | Heizkreis_OFernzugriff_Bit);
    p->Fernzugriff_Modus = 0;
    p->Fernzugriff_SensorBAS_Nr = 6;
    Regelung_Initialize();
    Regelung_SetAnlaufZyklen(0);
    return p;
  }
};

}  // namespace heizungtest
