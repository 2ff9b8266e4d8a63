// The system optional functions: which relays a new function takes, and
// further behaviour of the function block, the parallel relay and the slot
// management seen through their public operations.
#include <gtest/gtest.h>

#include <vector>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Anlage_Wf.h"
#include "heizung/Funktionsblock.h"
#include "heizung/Heizung_Bausteine.h"
#include "regelung/Aktor_Registry.h"
#include "solar/Solar_Layout.h"

namespace {

using anlagetest::Fixture;

struct FunktionsblockSweep7 : Fixture {
  // The relay behind actuator record nr (0 for none).
  static int RelaisVon(int8_t nr) {
    if (nr == 0) return 0;
    const AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(nr));
    return a != nullptr ? a->RelaisNr : 0;
  }
};

// With the controller's own relays all taken and an extension module active,
// each new function takes the module's first free relays, one after another,
// whatever kind they are.
TEST_F(FunktionsblockSweep7, WithTheControllersRelaysTakenEachTypeTakesTheModulesRelays) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;
  Neuaufbau();
  // Error relays fill the controller's relays; the first one that lands on
  // the module goes again.
  bool voll = false;
  for (int i = 0; i < 6 && !voll; ++i) {
    const int n = Neu(ANLAGE_WF_FEHLERRELAIS);
    ASSERT_NE(n, 0);
    if (RelaisVon(P(n)->Relais1_Nr) >= 15) {
      Anlage_DeleteWf(env, L(n)->Name);
      Neuaufbau();
      voll = true;
    }
  }
  ASSERT_TRUE(voll);
  const struct {
    int typ;
    std::vector<int> relais;
  } faelle[] = {
      {ANLAGE_WF_PARALLELRELAIS, {15}},    {ANLAGE_WF_MISCHER, {15, 16}},       {ANLAGE_WF_BOILERLADUNG, {15}},
      {ANLAGE_WF_FEHLERRELAIS, {15}},      {ANLAGE_WF_WAERMEAUSTAUSCH, {15}},   {ANLAGE_WF_RUECKLAUFANHEBUNG, {15}},
      {ANLAGE_WF_FUNKTIONSBLOCK, {15}},    {ANLAGE_WF_STRAHLUNGSSCHALTER, {15}}, {ANLAGE_WF_RLBEIMISCHUNG, {15, 16}},
      // Its mixer relays are held only with its mixer option.
      {ANLAGE_WF_FESTSTOFFKESSEL, {15}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.typ);
    const int n = Neu(f.typ);
    ASSERT_NE(n, 0);
    Neuaufbau();
    const int8_t nr[3] = {P(n)->Relais1_Nr, P(n)->Relais2_Nr, P(n)->Relais3_Nr};
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(RelaisVon(nr[k]), k < f.relais.size() ? f.relais[k] : 0) << k;
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// A deleted function gives back the actuator records of its first two relays
// at once, the first record as any other: a mixer created on the first free
// record, and a solid-fuel boiler whose mixer relay was assigned the first
// record later, when the relay that held it had been given back.
TEST_F(FunktionsblockSweep7, ADeletedFunctionGivesBackItsRelaysOnTheFirstRecordAtOnce) {
  // A layout without solar relays: the old layout's relay gives its record back.
  Values_SetRawById(ValueId_Solar_SystemId, Solar_EncodeSystemId(0, 0, 1));
  Aktor_Release(env, 1);
  Neuaufbau();
  ASSERT_EQ(Aktor_TeilA(Aktor_GetRecord(1))->Funktion, 0);
  const int mischer = Neu(ANLAGE_WF_MISCHER);
  ASSERT_EQ(P(mischer)->Relais1_Nr, 1);
  const int8_t mischerNr[2] = {P(mischer)->Relais1_Nr, P(mischer)->Relais2_Nr};
  Anlage_DeleteWf(env, L(mischer)->Name);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(mischerNr[k]))->Funktion, 0) << "mixer " << k;
  Neuaufbau();

  const int fehler = Neu(ANLAGE_WF_FEHLERRELAIS);
  ASSERT_EQ(P(fehler)->Relais1_Nr, 1);
  const int kessel = Neu(ANLAGE_WF_FESTSTOFFKESSEL);
  ASSERT_NE(kessel, 0);
  Anlage_DeleteWf(env, L(fehler)->Name);
  Neuaufbau();
  // The mixer switched on and its open relay assigned: it takes record 1.
  P(kessel)->Optionen1 = static_cast<uint8_t>(P(kessel)->Optionen1 | Anlage_Wf_Feststoffkessel_OMischer_Bit);
  P(kessel)->Relais2_Nr =
      static_cast<int8_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(P(kessel)->Relais2_Funktion), 0, 0));
  ASSERT_EQ(P(kessel)->Relais2_Nr, 1);
  Neuaufbau();
  const int8_t kesselNr[2] = {P(kessel)->Relais1_Nr, P(kessel)->Relais2_Nr};
  ASSERT_EQ(Aktor_TeilA(Aktor_GetRecord(kesselNr[1]))->Funktion, P(kessel)->Relais2_Funktion);
  Anlage_DeleteWf(env, L(kessel)->Name);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(kesselNr[k]))->Funktion, 0) << "boiler " << k;
}

// The program's "timer on" and "reference on" read their block's status:
// true only while it shows on, not while it shows off or not enabled.
TEST_F(FunktionsblockSweep7, TheProgramReadsTheTimerAndTheReferenceAsOnOnlyWhileTheyAreOn) {
  FunktionsblockRahmen r;
  Funktionsblock_RahmenVorgaben(env, &r);
  const FunktionsblockDaten d{};
  const struct {
    const char* name;
    uint8_t op;
    uint8_t FunktionsblockRahmen::*status;
  } bloecke[] = {{"timer", FUNKTIONSBLOCK_OP_TIMER_EIN, &FunktionsblockRahmen::statusTimer},
                 {"reference", FUNKTIONSBLOCK_OP_BEZUG_EIN, &FunktionsblockRahmen::statusBezug}};
  for (const auto& b : bloecke) {
    const uint8_t programm[] = {b.op};
    r.programm = programm;
    r.programmLaenge = 1;
    for (const uint8_t status : {HeizungBaustein::STATUS_DEAKTIVIERT, HeizungBaustein::STATUS_AUS,
                                 HeizungBaustein::STATUS_EIN}) {
      r.statusTimer = r.statusBezug = HeizungBaustein::STATUS_AUS;
      r.*b.status = status;
      uint8_t stapel[FUNKTIONSBLOCK_STAPEL] = {};
      ASSERT_EQ(Funktionsblock_Programm(&r, &d, stapel), 1);
      EXPECT_EQ(stapel[0], status == HeizungBaustein::STATUS_EIN ? 1 : 0) << b.name << " " << int{status};
    }
  }
}

// Switched off with every block on, the block and each of its parts show
// "not enabled" and the output drops; switched on again each part is on.
TEST_F(FunktionsblockSweep7, SwitchedOffWithEveryBlockOnEachPartShowsNotEnabled) {
  FunktionsblockRahmen r;
  Funktionsblock_RahmenVorgaben(env, &r);
  FunktionsblockDaten d{};
  r.eingang[0] = Eingang(3, 31);
  r.eingang[1] = Eingang(6, 32);
  r.eingang[2] = Eingang(4, 33);
  r.eingang[3] = Eingang(5, 34);
  r.eingang[4] = Eingang(7, 35);
  r.optThermostat1 = r.optThermostat2 = r.optDifferenz = r.optVolumenstrom = r.optBezug = 1;
  r.th1Ein = r.th2Ein = 400;
  r.th1Aus = r.th2Aus = 450;
  r.dTEin = 50;
  r.dTAus = 30;
  r.vsEin = 50;
  r.vsAus = 30;
  r.minDrehzahl = 100;
  r.bezugsModus = FUNKTIONSBLOCK_BEZUG_KEINER;  // no reference on: on
  r.wsuStatus = SCHALT_STATUS_EIN;
  Temperatur(3, 390);
  Temperatur(6, 390);
  Temperatur(4, 460);
  Temperatur(5, 400);
  Temperatur(7, 60);
  const struct {
    const char* name;
    uint8_t FunktionsblockRahmen::*status;
  } teile[] = {{"whole", &FunktionsblockRahmen::status},
               {"thermostat 1", &FunktionsblockRahmen::statusThermostat1},
               {"thermostat 2", &FunktionsblockRahmen::statusThermostat2},
               {"difference", &FunktionsblockRahmen::statusDifferenz},
               {"timer", &FunktionsblockRahmen::statusTimer},
               {"reference", &FunktionsblockRahmen::statusBezug},
               {"volume flow", &FunktionsblockRahmen::statusVolumenstrom}};
  for (const uint8_t an : {1, 0, 1}) {
    r.aktiviert = an;
    Funktionsblock_Algorithmus(env, &r, &d);
    const int erwartet = an ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_DEAKTIVIERT;
    for (const auto& t : teile) EXPECT_EQ(r.*t.status, erwartet) << t.name << " switched " << int{an};
    EXPECT_EQ(r.ausgabe, an ? 100 : 0);
  }
}

}  // namespace
