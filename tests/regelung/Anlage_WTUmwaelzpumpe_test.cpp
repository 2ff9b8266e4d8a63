// The heat-exchanger pump block and the production test: run-on and rest
// mode, the fault status, the direct-write values, the switch debounce, the
// failed switch read, and the production test's levels and outputs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Anlage_WTUmwaelzpumpe.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Werte.h"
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
  // Actuator record 3 drives relay 2 and signal output 1 and is the block's own.
  void BindeAktor() {
    Aktor_TeilA(Aktor_DescriptorOf(3))->Funktion = 0x0A47;
    Aktor_TeilA(Aktor_DescriptorOf(3))->RelaisNr = 2;
    Aktor_TeilA(Aktor_DescriptorOf(3))->AusgangNr = 1;
    p->Relais_Funktion = 0x0A47;
    p->Relais_Nr = 3;
  }
  std::pair<int, int32_t> Anforderung(uint16_t funktion) {
    uint8_t prioritaet = 0;
    int32_t wert = -1;
    Tcc_GetEingangsWertByAktorFunktion(env, funktion, 1, &prioritaet, &wert);
    return {prioritaet, wert};
  }
  bool SchalterZustand() const { return (live->Zustand & Anlage_WTUmwaelzpumpe_SchalterZustand_Bit) != 0; }
};

TEST_F(WTPumpe, TheBlockExistsOnlyInTheVariantThatCarriesThePump) {
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(Objekt().klasse, 2);
  Variant_SetDescriptor(nullptr);
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(Objekt().klasse, 0);
}

TEST_F(WTPumpe, DeactivatedShowsStatusSixWithNoCountdownAndAnOpenSwitch) {
  p->Aktiviert_Modus = 0;
  Anlage_Reconfigure(env, 1);
  // Left by a run before the block was switched off.
  live->Status_Nachlaufzeit_Countdown = 3;
  live->Status_Ruhemodus_Countdown = 5;
  live->Zustand |= Anlage_WTUmwaelzpumpe_SchalterZustand_Bit;
  EXPECT_EQ(Lauf(), 6);
  EXPECT_EQ(live->Status_Nachlaufzeit_Countdown, 0);
  EXPECT_EQ(live->Status_Ruhemodus_Countdown, 0);
  EXPECT_FALSE(SchalterZustand());
}

TEST_F(WTPumpe, ANumberNamingAnotherFunctionsRecordIsDroppedFromTheSettings) {
  BindeAktor();
  Aktor_TeilA(Aktor_DescriptorOf(3))->Funktion = 0x0B01;  // record 3 went to another function
  p->Aktiviert_Modus = 1;
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(p->Relais_Nr, 0);
  EXPECT_EQ(live->ARelais_Funktion, 0);
  EXPECT_EQ(live->AAusgang_Funktion, 0);
  // The other function keeps its record.
  EXPECT_EQ(Aktor_TeilA(Aktor_DescriptorOf(3))->Funktion, 0x0B01);
  EXPECT_EQ(Aktor_TeilA(Aktor_DescriptorOf(3))->RelaisNr, 2);
}

TEST_F(WTPumpe, AnInputFaultStopsThePumpWithStatusEightThoughTheHardwareSwitchIsClosed) {
  BindeAktor();
  // Sensor 5 is a temperature sensor reading 21.5 degrees: not a switch.
  Sensor_TeilA(Sensor_DescriptorOf(5))->Type = 1;
  Sensor_TeilRam(Sensor_DescriptorOf(5))->Wert_C = 215;
  Sensor_TeilRam(Sensor_DescriptorOf(5))->Status = 7;
  p->Aktiviert_Modus = 1;
  p->SollDrehzahl = 40;
  // No switch bound, or a sensor of another kind: the read fails.
  for (int8_t schalter : {0, 5}) {
    p->SensorSchalter_Nr = schalter;
    Anlage_Reconfigure(env, 1);
    EXPECT_EQ(live->SensorSchalter_Funktion, 0) << int(schalter);  // no switch function bound
    Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
    for (int i = 0; i < 4; ++i) Anlage_WTUmwaelzpumpe_Entprellen(true);
    ASSERT_TRUE(Anlage_WTUmwaelzpumpe_SchalterEntprellt());
    EXPECT_EQ(Lauf(), 8) << int(schalter);
    EXPECT_EQ(Anforderung(static_cast<uint16_t>(live->ARelais_Funktion)), std::make_pair(75, 0)) << int(schalter);
    EXPECT_EQ(Anforderung(static_cast<uint16_t>(live->AAusgang_Funktion)), std::make_pair(75, 0)) << int(schalter);
    // The closed switch is not taken.
    EXPECT_FALSE(SchalterZustand()) << int(schalter);
    Tcc_SetUmgebungsFunktionen(env, nullptr);
  }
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
  // A new demand starts both times afresh.
  for (int i = 0; i < 6; ++i) Anlage_WTUmwaelzpumpe_Entprellen(true);
  EXPECT_EQ(Lauf(), 10);
  for (int i = 0; i < 6; ++i) Anlage_WTUmwaelzpumpe_Entprellen(false);
  countdown.clear();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Lauf(), 10) << i;
    countdown.push_back(live->Status_Nachlaufzeit_Countdown);
  }
  EXPECT_EQ(countdown, (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(Lauf(), 9);
  EXPECT_EQ(live->Status_Ruhemodus_Countdown, 6);
  Tcc_SetUmgebungsFunktionen(env, nullptr);
}

TEST_F(WTPumpe, EachPhaseRequestsItsRelayAndOutputValuesAndHoldsTheOwnFunctionOff) {
  BindeAktor();
  Sensor_TeilA(Sensor_DescriptorOf(5))->Type = 6;  // a switch
  Sensor_TeilRam(Sensor_DescriptorOf(5))->Status = 7;
  p->Aktiviert_Modus = 1;
  p->SensorSchalter_Nr = 5;
  p->SollDrehzahl = 40;
  p->Nachlaufzeit = 1;
  p->RuhemodusDauer = 1;
  Anlage_Reconfigure(env, 1);
  Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
  ASSERT_NE(live->ARelais_Funktion, 0);
  ASSERT_NE(live->AAusgang_Funktion, 0);
  constexpr uint8_t kBeide = Anlage_WTUmwaelzpumpe_ONachlauf_Bit | Anlage_WTUmwaelzpumpe_ORuhemodus_Bit;
  struct Fall {
    bool schalter;
    uint8_t optionen;
    int status;
    int32_t relais, ausgang;
  } faelle[] = {
      {true, kBeide, 10, 100, 40},   // demand
      {false, kBeide, 10, 100, 40},  // run-on
      {false, kBeide, 9, 100, 0},    // rest mode: the relay side stays on, the speed is 0
      // Rest mode switched off while it runs (the run-on has expired): off.
      {false, Anlage_WTUmwaelzpumpe_ONachlauf_Bit, 9, 0, 0},
      // Rest mode alone: no run-on, the rest mode follows the demand at once.
      {true, Anlage_WTUmwaelzpumpe_ORuhemodus_Bit, 10, 100, 40},
      {false, Anlage_WTUmwaelzpumpe_ORuhemodus_Bit, 9, 100, 0},
      // Neither: off at once.
      {true, 0, 10, 100, 40},
      {false, 0, 9, 0, 0},
  };
  for (const Fall& f : faelle) {
    p->Optionen = f.optionen;
    for (int i = 0; i < 4; ++i) Anlage_WTUmwaelzpumpe_Entprellen(f.schalter);
    EXPECT_EQ(Lauf(), f.status) << f.schalter;
    EXPECT_EQ(SchalterZustand(), f.schalter) << f.status;
    EXPECT_EQ(Anforderung(static_cast<uint16_t>(live->ARelais_Funktion)), std::make_pair(75, f.relais)) << f.status;
    EXPECT_EQ(Anforderung(static_cast<uint16_t>(live->AAusgang_Funktion)), std::make_pair(75, f.ausgang)) << f.status;
    EXPECT_EQ(Anforderung(0x0A47), std::make_pair(85, 0)) << f.status;
  }
  Tcc_SetUmgebungsFunktionen(env, nullptr);
}

TEST_F(WTPumpe, DirectWriteValuesFollowManualModeAndProfile) {
  BindeAktor();
  p->SollDrehzahl = 30;
  struct Fall {
    int8_t relaisHand, ausgangHand;
    bool profil;
    int32_t relais, ausgang;
  } faelle[] = {
      {0, 2, true, 0, 70},     // relay off by hand; the profile inverts the speed
      {2, 0, true, 100, 0},    // output off by hand
      {1, 1, false, 100, 30},  // on by hand: the speed as set
  };
  for (const Fall& f : faelle) {
    Relais_TeilA(Relais_DescriptorOf(2))->Handbetrieb = f.relaisHand;
    AusgangTeilA* ausgang = Ausgang_TeilA(Ausgang_DescriptorOf(1));
    ausgang->Handbetrieb = f.ausgangHand;
    if (f.profil) ausgang->Optionen |= Ausgang_Profil_Bit;
    else ausgang->Optionen &= ~Ausgang_Profil_Bit;
    Anlage_Reconfigure(env, 1);
    EXPECT_EQ(live->ARelais_OutputValue, f.relais) << int(f.relaisHand) << " " << int(f.ausgangHand);
    EXPECT_EQ(live->AAusgang_OutputValue, f.ausgang) << int(f.relaisHand) << " " << int(f.ausgangHand);
    // Relay 2 is host output 1, signal output 1 is host output 5: stored + 1.
    EXPECT_EQ(live->ARelais_OutputNr, 2);
    EXPECT_EQ(live->AAusgang_OutputNr, 6);
  }
}

TEST_F(WTPumpe, SwitchDebouncesOverFourPollsAndABounceGivesOneEdge) {
  // Host outputs 1 and 0 (stored + 1): the signal output is written first.
  live->ARelais_OutputNr = 2;
  live->ARelais_OutputValue = 100;
  live->AAusgang_OutputNr = 1;
  live->AAusgang_OutputValue = 40;
  fake::Devices().bound.insert("Output");
  fake::Devices().outputs.clear();
  // A bounce, then closed and open, each steady for four polls.
  const std::vector<bool> folge = {true, false, true, true, true, true, false, false, false, false};
  std::vector<bool> entprellt;
  for (bool roh : folge) {
    Anlage_WTUmwaelzpumpe_Entprellen(roh);
    entprellt.push_back(Anlage_WTUmwaelzpumpe_SchalterEntprellt());
  }
  // The fourth steady poll takes the switch; only the closing edge writes.
  EXPECT_EQ(entprellt, (std::vector<bool>{false, false, false, false, false, true, true, true, true, false}));
  EXPECT_EQ(fake::Devices().outputs, (std::vector<std::string>{"0,256,40", "1,256,100"}));
  fake::Devices().bound.erase("Output");
}

TEST_F(WTPumpe, TheStartUpFlagsMarkTheRestartAndArmTheSwitchPollInThePumpsVariantOnly) {
  for (bool mitPumpe : {true, false}) {
    variante.calvantisPb = mitPumpe ? 1 : 0;
    Variant_SetDescriptor(&variante);
    Anlage_WTUmwaelzpumpe_Reset();
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt, 0);
    EXPECT_EQ(Regelung_StartupFlags(), 0);
    EXPECT_EQ(Values_GetById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt), 1);
    // A closed switch taken, then four polls of this hardware, which answers
    // no read: the poll opens it only where the pump exists.
    for (int i = 0; i < 4; ++i) Anlage_WTUmwaelzpumpe_Entprellen(true);
    ASSERT_TRUE(Anlage_WTUmwaelzpumpe_SchalterEntprellt());
    for (int i = 0; i < 4; ++i) Anlage_WTUmwaelzpumpe_PollSchalter();
    EXPECT_EQ(Anlage_WTUmwaelzpumpe_SchalterEntprellt(), !mitPumpe) << mitPumpe;
  }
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
  // The other rows the command steps run through their whole range and back to 0.
  const struct {
    const char* name;
    std::vector<int32_t> folge;
  } zeilen[] = {{"Produktionstest_Led_Test", {1, 2, 0}},
                {"Produktionstest_ImpulsTyp", {1, 0}},
                {"Display_Invertiert", {1, 0}}};
  for (const auto& z : zeilen) {
    const ValueId id = Values_FindIdByName(z.name);
    ASSERT_NE(id, 0) << z.name;
    Values_SetRawById(id, 0);
    std::vector<int32_t> folge;
    for (size_t i = 0; i < z.folge.size(); ++i) {
      Produktionstest_CycleValue(id);
      folge.push_back(Values_GetById(id));
    }
    EXPECT_EQ(folge, z.folge) << z.name;
  }
}

struct ProduktionstestLauf : ValuesStateFixture {
  const char* geraete[3] = {"Output", "Led", "File"};
  void SetUp() override {
    ValuesStateFixture::SetUp();
    for (const char* g : geraete) fake::Devices().bound.insert(g);
    Regelung_SetzeLed(0);  // no pattern kept: the first one of the test is written
    fake::Devices().outputs.clear();
    fake::Devices().ledStates.clear();
  }
  void TearDown() override {
    Produktionstest_Poll();  // its menu is not shown: the mode ends
    for (const char* g : geraete) fake::Devices().bound.erase(g);
    fake::Devices().cardState = 1;
    ValuesStateFixture::TearDown();
  }
  static void Setze(const char* name, int32_t v) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, v);
  }
  static int32_t Wert(const char* name) { return Values_GetById(Values_FindIdByName(name)); }
};

TEST_F(ProduktionstestLauf, TheOwnOutputsTheLedTheCardBitAndTheSecondsFollowTheTestValues) {
  const int32_t relais[5] = {1, 2, 3, 0, 3};
  for (int r = 1; r <= 5; ++r)
    Setze(("Produktionstest_Relais_R" + std::to_string(r) + "_Produktion").c_str(), relais[r - 1]);
  Setze("Produktionstest_Ausgang_A1_Produktion", 1);
  Setze("Produktionstest_Ausgang_A2_Produktion", 2);
  Values_SetRawById(ValueId_Systemdatum, 5 * 86400 + 3723);  // 01:02:03
  struct Fall {
    int32_t testModus, led;
    int karte;
    int muster;
    int32_t karteBit;
    const char* signalTyp;
  } faelle[] = {
      {0, 1, 1, 3840, 1, "256"},
      {1, 2, 3, 61440, 1, "4"},
      {0, 0, 2, 15, 0, "256"},
      {0, 0, -1, 15, 0, "256"},  // no card device answers: no card
  };
  for (const Fall& f : faelle) {
    Setze("Produktionstest_Ausgang_TestModus", f.testModus);
    Setze("Produktionstest_Led_Test", f.led);
    if (f.karte < 0) fake::Devices().bound.erase("File");
    else fake::Devices().bound.insert("File");
    fake::Devices().cardState = f.karte;
    fake::Devices().outputs.clear();
    Produktionstest_Betreten();
    Produktionstest_Run();
    const std::string t = f.signalTyp;
    EXPECT_EQ(fake::Devices().outputs, (std::vector<std::string>{"0,256,30", "1,256,70", "2,256,100", "3,256,0",
                                                                 "4,256,100", "5," + t + ",30", "6," + t + ",70"}));
    ASSERT_FALSE(fake::Devices().ledStates.empty());
    EXPECT_EQ(fake::Devices().ledStates.back().second, f.muster) << f.led;
    EXPECT_EQ(Wert("Produktionstest_SDKarte_Test"), f.karteBit) << f.karte;
    EXPECT_EQ(Wert("Produktionstest_Systemzeit_Sekunden"), 3);
  }
  // Once the mode has ended the step drives nothing.
  Produktionstest_Poll();
  fake::Devices().outputs.clear();
  Produktionstest_Run();
  EXPECT_TRUE(fake::Devices().outputs.empty());
}

TEST_F(ProduktionstestLauf, ItsMenuOrASubMenuKeepsTheModeAndThePollTakesTheHighestPressedButton) {
  fake::Devices().bound.insert("Buttons");
  const uint16_t vorher = Menu_GetCurrentMenuId();
  Menu_Jump(420);
  Produktionstest_Betreten();
  Setze("Produktionstest_Tasten_Test", 0);
  fake::Devices().buttons[2] = 1;
  fake::Devices().buttons[6] = 1;
  Produktionstest_Poll();
  EXPECT_EQ(Wert("Produktionstest_Tasten_Test"), 6);
  fake::Devices().buttons[2] = fake::Devices().buttons[6] = 0;
  Produktionstest_Poll();  // nothing pressed: the last button stays
  EXPECT_EQ(Wert("Produktionstest_Tasten_Test"), 6);
  Menu_Jump(421);  // the display test, opened from the test menu
  Produktionstest_Poll();
  EXPECT_EQ(Produktionstest_IsActive(), 1);
  Menu_Back();
  Menu_Back();
  EXPECT_EQ(Menu_GetCurrentMenuId(), vorher);
  Produktionstest_Poll();
  EXPECT_EQ(Produktionstest_IsActive(), 0);
  fake::Devices().bound.erase("Buttons");
}

TEST(Produktionstest, ModeEndsWhenItsMenuIsGone) {
  Produktionstest_Betreten();
  EXPECT_EQ(Produktionstest_IsActive(), 1);
  Produktionstest_Poll();  // menu 420 is neither shown nor on the stack
  EXPECT_EQ(Produktionstest_IsActive(), 0);
}

}  // namespace
