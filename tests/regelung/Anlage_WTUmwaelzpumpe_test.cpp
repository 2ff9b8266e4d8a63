// The heat-exchanger pump block and the production test: run-on and rest
// mode, the fault status, the direct-write values, the switch debounce, the
// failed switch read, and the production test's levels and outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Anlage_WTUmwaelzpumpe.h"
#include "regelung/Regelung_Produktionstest.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Variant.h"
#include "values/ValuesTestState.h"

namespace {

struct WTPumpe : ValuesStateFixture {
  VariantDescriptor variante{};
  Umgebung* env = Regelung_GetUmgebung();
  Anlage_WTUmwaelzpumpeTeilA* p = Anlage_WTUmwaelzpumpe_TeilA(Anlage_WTUmwaelzpumpe_DescriptorOf(1));
  Anlage_WTUmwaelzpumpeTeilRam* live = Anlage_WTUmwaelzpumpe_TeilRam(Anlage_WTUmwaelzpumpe_DescriptorOf(1));

  void SetUp() override {
    ValuesStateFixture::SetUp();
    variante = *Variant_GetDescriptor();
    variante.calvantisPb = 1;
    Variant_SetDescriptor(&variante);
    Anlage_WTUmwaelzpumpe_Reset();
    Anlage_WTUmwaelzpumpe_Init();
    Regelung_Initialize();
  }
  void TearDown() override {
    Variant_SetDescriptor(nullptr);
    Anlage_WTUmwaelzpumpe_Reset();
    fake::Host().input = nullptr;
    ValuesStateFixture::TearDown();
  }
  BlockKontext Objekt() {
    BlockKontext k{};
    Tcc_GetBlockObjektInfoByNummer(env, 8, 2, &k);
    return k;
  }
  int32_t Lauf() {
    Tcc_VerarbeiteBloecke(env, 8, 2, 0);
    return live->Status;
  }
};

TEST_F(WTPumpe, TheBlockExistsOnlyInTheVariantThatCarriesThePump) {
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(Objekt().klasse, 2);
  Variant_SetDescriptor(nullptr);
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(Objekt().klasse, 0);
}

TEST_F(WTPumpe, DeactivatedShowsStatusSix) {
  p->Aktiviert_Modus = 0;
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(Lauf(), 6);
}

TEST_F(WTPumpe, AnInputFaultStopsThePumpWithStatusEight) {
  p->Aktiviert_Modus = 1;
  p->SensorSchalter_Nr = 0;  // no switch bound: the read fails
  Anlage_Reconfigure(env, 1);
  Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
  EXPECT_EQ(Lauf(), 8);
  Tcc_SetUmgebungsFunktionen(env, nullptr);
}

TEST_F(WTPumpe, RunOnCountsDownThenRestModeKeepsTheRelayOn) {
  Sensor_TeilA(Sensor_DescriptorOf(5))->Type = 6;  // a switch
  Sensor_TeilRam(Sensor_DescriptorOf(5))->Status = 7;
  p->Aktiviert_Modus = 1;
  p->SensorSchalter_Nr = 5;
  p->Optionen = Anlage_WTUmwaelzpumpe_ONachlauf_Bit | Anlage_WTUmwaelzpumpe_ORuhemodus_Bit;
  p->Nachlaufzeit = 5;
  p->RuhemodusDauer = 1;  // 360 cycles
  Anlage_Reconfigure(env, 1);
  Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
  for (int i = 0; i < 6; ++i) Anlage_WTUmwaelzpumpe_Entprellen(true);
  EXPECT_EQ(Lauf(), 10);
  for (int i = 0; i < 6; ++i) Anlage_WTUmwaelzpumpe_Entprellen(false);
  std::vector<int> countdown;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Lauf(), 10) << i;
    countdown.push_back(live->Status_Nachlaufzeit_Countdown);
  }
  EXPECT_EQ(countdown, (std::vector<int>{4, 3, 2, 1, 0}));
  // Rest mode: relay on, output off, status 9, the minutes left shown rounded
  // up (354 cycles left: 6; one cycle left: 1).
  EXPECT_EQ(Lauf(), 9);
  EXPECT_EQ(live->Status_Ruhemodus_Countdown, 6);
  for (int i = 0; i < 353; ++i) Lauf();
  EXPECT_EQ(live->Status_Ruhemodus_Countdown, 1);
  for (int i = 0; i < 7; ++i) Lauf();
  EXPECT_EQ(live->Status_Ruhemodus_Countdown, 0);
  Tcc_SetUmgebungsFunktionen(env, nullptr);
}

TEST_F(WTPumpe, DirectWriteValuesFollowManualModeAndProfile) {
  Aktor_TeilA(Aktor_DescriptorOf(3))->Funktion = 0x0A47;
  Aktor_TeilA(Aktor_DescriptorOf(3))->RelaisNr = 2;
  Aktor_TeilA(Aktor_DescriptorOf(3))->AusgangNr = 1;
  p->Relais_Funktion = 0x0A47;
  p->Relais_Nr = 3;
  p->SollDrehzahl = 30;
  Relais_TeilA(Relais_DescriptorOf(2))->Handbetrieb = 0;
  Ausgang_TeilA(Ausgang_DescriptorOf(1))->Handbetrieb = 2;
  Ausgang_TeilA(Ausgang_DescriptorOf(1))->Optionen |= Ausgang_Profil_Bit;
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(live->ARelais_OutputValue, 0);
  EXPECT_EQ(live->AAusgang_OutputValue, 70);
  // Relay 2 is host output 1, signal output 1 is host output 5: stored + 1.
  EXPECT_EQ(live->ARelais_OutputNr, 2);
  EXPECT_EQ(live->AAusgang_OutputNr, 6);
}

TEST_F(WTPumpe, SwitchDebouncesOverFourPollsAndABounceGivesOneEdge) {
  live->ARelais_OutputNr = 1;
  live->ARelais_OutputValue = 100;
  live->AAusgang_OutputNr = 0;
  fake::Devices().bound.insert("Output");
  fake::Devices().outputs.clear();
  const std::vector<bool> folge = {true, false, true, true, true, true};  // a bounce, then steady
  std::vector<bool> entprellt;
  for (bool roh : folge) {
    Anlage_WTUmwaelzpumpe_Entprellen(roh);
    entprellt.push_back(Anlage_WTUmwaelzpumpe_SchalterEntprellt());
  }
  // The fourth steady poll takes the closed switch.
  EXPECT_EQ(entprellt, (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(fake::Devices().outputs, (std::vector<std::string>{"0,256,100"}));
  fake::Devices().bound.erase("Output");
}

TEST_F(WTPumpe, AFailedSwitchReadIsOpenEvenWhenInverted) {
  // This hardware answers no switch read: inverted, it still reads open.
  SensorSchalter_TeilA(SensorSchalter_DescriptorOf(15))->Optionen |= SensorSchalter_Invertiert_Bit;
  for (int i = 0; i < 8; ++i) Anlage_WTUmwaelzpumpe_PollSchalter();
  EXPECT_FALSE(Anlage_WTUmwaelzpumpe_SchalterEntprellt());
}

TEST(Produktionstest, LevelsPercentAndTheLevelsRelayFiveAllows) {
  EXPECT_EQ(Produktionstest_Prozent(0), 0);
  EXPECT_EQ(Produktionstest_Prozent(1), 30);
  EXPECT_EQ(Produktionstest_Prozent(2), 70);
  EXPECT_EQ(Produktionstest_Prozent(3), 100);
  EXPECT_EQ(Produktionstest_Prozent(9), 0);
  const ValueId r5 = Values_FindIdByName("Produktionstest_Relais_R5_Produktion");
  const ValueId r1 = Values_FindIdByName("Produktionstest_Relais_R1_Produktion");
  ASSERT_NE(r5, 0);
  ASSERT_NE(r1, 0);
  // Cycling R5 goes 0, 100 %, 0; R1 goes 0, 30 %, 70 %, 0.
  Values_SetRawById(r5, 0);
  Produktionstest_CycleValue(r5);
  EXPECT_EQ(Values_GetById(r5), 3);
  Produktionstest_CycleValue(r5);
  EXPECT_EQ(Values_GetById(r5), 0);
  Values_SetRawById(r1, 0);
  std::vector<int32_t> r1Folge;
  for (int i = 0; i < 3; ++i) {
    Produktionstest_CycleValue(r1);
    r1Folge.push_back(Values_GetById(r1));
  }
  EXPECT_EQ(r1Folge, (std::vector<int32_t>{1, 2, 0}));
}

TEST(Produktionstest, ModeEndsWhenItsMenuIsGone) {
  Produktionstest_Betreten();
  EXPECT_EQ(Produktionstest_IsActive(), 1);
  Produktionstest_Poll();  // menu 420 is neither shown nor on the stack
  EXPECT_EQ(Produktionstest_IsActive(), 0);
}

}  // namespace
