#pragma once
// The control core's environment after a reconfiguration, for the tests of
// the solar control: the settings blocks are put back after each test and the
// solar records start cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakePlatform.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "solar/Solar.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Layout.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"
#include "regelung/RegelungGestartet.h"
#include "values/ValuesTestState.h"

namespace solartest {

struct SolarFixture : regelungtest::GestarteteRegelung {
  void SetUp() override {
    regelungtest::GestarteteRegelung::SetUp();
    Solar_LoescheRecords();
    // Every optional-function slot starts without instance data, as after
    // power-up: a slot's data is cleared when a class other than its last
    // one asks for it, so it is asked once by a class no function has.
    for (int n = 1; n <= SOLAR_WF_ANZAHL; ++n) {
      BlockKontext k{};
      k.objekt = static_cast<uint8_t>(n);
      k.klasse = 0xFF;
      Solar_GetWfInstanzDaten(env, &k);
    }
  }
  void TearDown() override {
    Solar_LoescheRecords();
    ValuesStateFixture::TearDown();
  }

  void Konfiguriere(int32_t systemId) {
    Values_SetRawById(ValueId_Solar_SystemId, systemId);
    Anlage_Reconfigure(env, 1);
  }

  // Creates an optional function of the type as the menus do and confirms it.
  int Erzeuge(uint8_t typ) {
    const int32_t key = Regelung_GetNeueWfKey(env, SOLAR_WF_GRUPPE, typ);
    EXPECT_NE(key, 0) << "type " << int(typ);
    const int32_t n = Anlage_CreateFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(key));
    EXPECT_NE(n, 0);
    Solar_WfTeilA* p = Solar_WfParameter(n);
    if (p != nullptr) p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
    Anlage_Reconfigure(env, 1);
    return n;
  }
  // n passes of the optional functions of a type.
  void Laufe(uint8_t typ, int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(typ), 0);
  }

  // An external exchanger on layout 10202 (stores on S2 and S4) for store 1,
  // its primary side on S5; its settings.
  Solar_WfExtWTTeilA* TauscherAufSpeicher1() {
    Konfiguriere(10202);
    Erzeuge(SOLAR_WF_EXTWT);
    Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
    EXPECT_NE(e, nullptr);
    if (e != nullptr) {
      e->Sensor1_Nr = 5;
      e->SpeicherMaske = 1;
    }
    return e;
  }

  // A reading at controller input n in tenths of a degree Celsius; status 7 is valid.
  static void Temperatur(int n, int wert, int8_t status = 7) { regelungtest::SetzeTemperatur(n, wert, status); }
  // The loading control loads the stores given from collector 1, through the
  // exchangers as well, and nothing else.
  static void Laden(uint8_t speicher) {
    SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
    *ls = SolarLadesteuerung{};
    ls->kollektor[0].masken[SOLAR_LS_L1] = speicher;
    ls->summe[SOLAR_LS_L1] = speicher;
    ls->summe[SOLAR_LS_L4] = speicher;
    ls->verzoegert[0] = speicher;
  }
  static Solar_RelaisTeilRam* Relais(int n) { return Solar_Relais_TeilRam(Solar_GetRelais(n)); }
  static Solar_KolTeilA* Kol(int n) { return Solar_Kol_TeilA(Solar_GetKollektor(n)); }
  static Solar_SpTeilA* Sp(int n) { return Solar_Sp_TeilA(Solar_GetSpeicher(n)); }

  // The instances of the objects of a class of group 1, in object order.
  std::vector<int> Instanzen(int8_t klasse) const {
    std::vector<int> v;
    for (int8_t o = 1; o <= 14; ++o) {
      BlockKontext k{};
      if (Tcc_GetBlockObjektInfoByNummer(env, SOLAR_GRUPPE, o, &k) != 0 && k.klasse == klasse) v.push_back(k.instanz);
    }
    return v;
  }
};

inline uint16_t F(uint8_t id, uint8_t index) { return static_cast<uint16_t>(index << 8 | id); }

}  // namespace solartest
