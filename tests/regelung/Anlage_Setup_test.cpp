// The I/O set-up and the reconfiguration task: which inputs, relays and
// signal outputs the rebuild defines from the settings, with their kinds,
// masks, minimums and modes, the channel masks taken after the steps, and the
// task's steps themselves.
#include "regelung/Anlage_Setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tcc.h"
#include "TccAktorTypen.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "fake/FakePlatform.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Wsu.h"
#include "regelung/RegelungGestartet.h"
#include "values/ValuesTestState.h"

namespace {

struct AnlageSetupIo : regelungtest::GestarteteRegelung {
  void SetUp() override {
    regelungtest::GestarteteRegelung::SetUp();
  }
  // The override replaces the inherited TearDown, so the fixture's clean-up has to be called by
  // name here. The automatic clock step goes back to 1 first, so a test that changed it does not
  // pass that on to the next one.
  void TearDown() override {
    fake::Host().autoAdvance = 1;
    ValuesStateFixture::TearDown();
  }

  // An ASSERT in a helper leaves only the helper. With an unknown name nothing is written, the
  // test is marked as failed, and its remaining lines still run.
  static void SetByName(const char* name, int32_t value) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, value);
  }
  // Writes the stored setting only. The framework's input keeps its old kind and mask until the
  // next Neuaufbau, so tests set everything up first and rebuild afterwards.
  static void SensorTyp(int n, int8_t typ) { Sensor_TeilA(Sensor_DescriptorOf(n))->Type = typ; }
  static void DigitalTyp(int n, int8_t typ) { SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(n))->Type = typ; }
  static void Modul(int m, bool aktiviert) {
    // Works on a reference into the stored record and changes just the activation bit, so the
    // module's other options survive.
    uint8_t& optionen = Modul_TeilA(Modul_DescriptorOf(m))->Optionen;
    optionen = static_cast<uint8_t>(aktiviert ? optionen | Modul_Aktiviert_Bit : optionen & ~Modul_Aktiviert_Bit);
  }
  void Neuaufbau() { Anlage_Reconfigure(env, 1); }

  // An input as the framework holds it: its kind and capability mask.
  struct Eingang {
    int nr;
    uint8_t art;
    uint16_t maske;
  };
  // An input that was not defined reads as kind 0 with mask 0, so {n, 0, 0} in a list asserts that
  // input n is absent.
  void PruefeEingaenge(std::initializer_list<Eingang> erwartet) const {
    for (const Eingang& e : erwartet) {
      EXPECT_EQ(Tcc_GetEingangsArt(env, static_cast<int8_t>(e.nr)), e.art) << "input " << e.nr;
      EXPECT_EQ(Tcc_GetEingangsMaske(env, static_cast<int8_t>(e.nr)), e.maske) << "input " << e.nr;
    }
  }
  struct Kanal {
    int nr;
    uint8_t typ;
  };
  void PruefeRelais(std::initializer_list<Kanal> erwartet) const {
    for (const Kanal& k : erwartet) EXPECT_EQ(Tcc_GetRelaisTyp(env, static_cast<int8_t>(k.nr)), k.typ) << "relay " << k.nr;
  }
};

TEST_F(AnlageSetupIo, ControllerInputsTakeTheMaskOfTheirStoredType) {
  // Sensors 1 to 8 and 13 by their type, 9 to 12, 14 and 15 never, 16 always
  // as irradiation, 19 and 20 by the type of the digital sensor.
  struct Fall {
    // The index is not the sensor number throughout: the ninth entry belongs to sensor 13, as the
    // table sensoren maps it.
    int8_t typen[9];  // sensors 1..8 and 13
    int8_t digital19, digital20;
  };
  // The second row gives nearly every sensor another type without clearing anything in between, so
  // a mask left over from the first rebuild would show. Its type 0 for sensors 1 and 20 covers an
  // input that has to disappear again.
  const Fall faelle[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 7}, 1, 2},
      {{0, 8, 7, 6, 5, 4, 3, 2, 5}, 3, 0},
  };
  const int sensoren[9] = {1, 2, 3, 4, 5, 6, 7, 8, 13};
  for (const Fall& f : faelle) {
    for (int i = 0; i < 9; ++i) SensorTyp(sensoren[i], f.typen[i]);
    // Type 3 would give a mask on an input that follows its type (sensor 22 gets 0x01 from it in
    // the module test). The zeros expected below therefore show that the stored type of these four
    // is ignored.
    for (int n : {9, 12, 14, 15}) SensorTyp(n, 3);
    DigitalTyp(19, f.digital19);
    DigitalTyp(20, f.digital20);
    Neuaufbau();
    for (int i = 0; i < 9; ++i) {
      // The expectation comes from the conversion function itself, so this checks that the mask
      // arrives at the right input, not the table's contents. Fixed numbers are checked in other
      // tests, for example type 8 giving 0xA0.
      const uint16_t maske = Sensor_TypZuMaske(f.typen[i]);
      PruefeEingaenge({{sensoren[i], static_cast<uint8_t>(maske != 0 ? 1 : 0), maske}});
    }
    PruefeEingaenge({{9, 0, 0}, {12, 0, 0}, {14, 0, 0}, {15, 0, 0}, {16, 1, 0x10}});
    const uint16_t d19 = SensorGrundfosDigital_TypZuMaske(f.digital19);
    const uint16_t d20 = SensorGrundfosDigital_TypZuMaske(f.digital20);
    PruefeEingaenge({{19, static_cast<uint8_t>(d19 != 0 ? 1 : 0), d19}, {20, static_cast<uint8_t>(d20 != 0 ? 1 : 0), d20}});
  }
  // Each rebuild determines the error bits anew, so this reading speaks for the second row only.
  EXPECT_EQ(Anlage_GetKonfigurationsFehler() & (ANLAGE_FEHLER_SENSORTYP | ANLAGE_FEHLER_DIGITALTYP), 0u);
}

TEST_F(AnlageSetupIo, ControllerRelaysOneToFiveAndSignalOutputsOneAndTwo) {
  // The two outputs get opposite signal kinds, and the second pass swaps them. An option taken
  // from the wrong output, or a constant one, fails in at least one pass.
  for (uint8_t signal : {0, 1}) {
    Ausgang_TeilA(Ausgang_DescriptorOf(1))->Optionen = signal != 0 ? Ausgang_Signal_Bit : 0;
    Ausgang_TeilA(Ausgang_DescriptorOf(2))->Optionen = signal != 0 ? 0 : Ausgang_Signal_Bit;
    Neuaufbau();
    // Checks the edges of the range: 5 is the last controller relay and 6 the first undefined one,
    // while 14 is the last number before the module relays begin at 15.
    PruefeRelais({{1, 1}, {5, 1}, {6, 0}, {14, 0}});
    EXPECT_EQ(Tcc_GetAusgangsTyp(env, 1), 1);
    EXPECT_EQ(Tcc_GetAusgangsTyp(env, 2), 1);
    EXPECT_EQ(Tcc_GetAusgangsTyp(env, 3), 0);
    EXPECT_EQ(Tcc_GetAusgangsOption(env, 1), signal);  // 0 PWM, 1 0-10 V
    EXPECT_EQ(Tcc_GetAusgangsOption(env, 2), 1 - signal);
  }
}

TEST_F(AnlageSetupIo, AnActivatedModuleDefinesItsSixSensorsAndFiveRelays) {
  // Only the first and last modules are active, so the number ranges of modules 2 to 4 must stay
  // empty between them.
  for (int m = 1; m <= 5; ++m) Modul(m, m == 1 || m == 5);
  SensorTyp(22, 3);
  SensorTyp(27, 6);
  SensorTyp(46, 4);
  // Type 0 inside an active module: activation alone does not define an input, its sensor needs a
  // type as well.
  SensorTyp(51, 0);
  SensorTyp(50, 3);
  Neuaufbau();
  // Module m owns sensors 16 + 6m to 21 + 6m, and its inputs have kind m + 1. Module 1 gives 22 to
  // 27 with kind 2, module 5 gives 46 to 51 with kind 6. Inputs 21, 28, 45 and 52 are the
  // neighbours just outside.
  PruefeEingaenge({{21, 0, 0}, {22, 2, 0x01}, {27, 2, 0x20}, {28, 0, 0}, {45, 0, 0}, {46, 6, 0x42}, {50, 6, 0x01},
                   {51, 0, 0}, {52, 0, 0}});
  // Module m owns relays 10 + 5m to 14 + 5m: 15 to 19 for module 1 and 35 to 39 for module 5. The
  // type is m + 1, as for the inputs.
  PruefeRelais({{15, 2}, {19, 2}, {20, 0}, {34, 0}, {35, 6}, {39, 6}, {40, 0}});
}

TEST_F(AnlageSetupIo, HeatingCircuitsDefineTheirVirtualInputs) {
  struct Fall {
    int k;
    int32_t type, fernzugriff, modus;
    bool fuehler, fernversteller;  // inputs 51 + k and 58 + k
  };
  // The sensor input needs only a circuit type. The remote adjuster needs the type, remote access
  // switched on and mode 2 together, and each of the first three rows breaks one of these
  // conditions.
  const Fall faelle[] = {
      {1, 1, 0, 2, true, false},  // remote access off: no remote adjuster
      {2, 1, 1, 1, true, false},  // remote access by another mode
      {3, 0, 1, 2, false, false}, // no circuit
      {7, 1, 1, 2, true, true},
  };
  for (const Fall& f : faelle) {
    const std::string hk = "Heizung_Heizkreis" + std::to_string(f.k);
    SetByName((hk + "_Type").c_str(), f.type);
    SetByName((hk + "_OFernzugriff").c_str(), f.fernzugriff);
    SetByName((hk + "_Fernzugriff_Modus").c_str(), f.modus);
  }
  Neuaufbau();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.k);
    // The two ranges touch without overlapping: circuit 7 has its sensor at 51 + 7 = 58, and
    // circuit 1 has its adjuster at 58 + 1 = 59.
    PruefeEingaenge({{51 + f.k, static_cast<uint8_t>(f.fuehler ? 7 : 0), static_cast<uint16_t>(f.fuehler ? 0x01 : 0)},
                     {58 + f.k, static_cast<uint8_t>(f.fernversteller ? 7 : 0),
                      static_cast<uint16_t>(f.fernversteller ? 0x42 : 0)}});
  }
}

TEST_F(AnlageSetupIo, EachHeatRequestDefinesItsOwnSharedRelay) {
  SetByName("Heizung_RelaisAnforderung1_Aktiviert_Modus", 0);
  SetByName("Heizung_RelaisAnforderung2_Aktiviert_Modus", 1);
  Neuaufbau();
  // Request n belongs to relay 39 + n whether or not the others are active: with request 1 off,
  // request 2 still gets relay 41 and does not move up to 40.
  PruefeRelais({{40, 0}, {41, 7}, {42, 0}});
  EXPECT_NE(Tcc_GetRelaisGeteilt(env, 41), 0);
}

TEST_F(AnlageSetupIo, MinimumAndModeReachEveryRelayAndSignalOutput) {
  struct Fall {
    int nr;
    int8_t minimum, maximum, hand;
    uint8_t betriebsart;
  };
  // The stored manual mode and the framework's operating mode are numbered differently: 0 becomes
  // 2, 1 becomes 3, 2 becomes 1, 3 becomes 4 and 4 becomes 5. Relay 14 and output 4 are not
  // defined as channels, yet their values must arrive too.
  const Fall relais[] = {{1, 25, 90, 0, 2}, {14, 35, 80, 1, 3}, {40, 40, 70, 2, 1}, {45, 45, 60, 3, 4}};
  const Fall ausgaenge[] = {{1, 15, 95, 4, 5}, {4, 22, 85, 1, 3}};
  for (const Fall& f : relais) *Relais_TeilA(Relais_DescriptorOf(f.nr)) = RelaisTeilA{f.minimum, f.maximum, f.hand, {0}, 0};
  for (const Fall& f : ausgaenge)
    *Ausgang_TeilA(Ausgang_DescriptorOf(f.nr)) = AusgangTeilA{f.minimum, f.maximum, f.hand, {0}, 0};
  Neuaufbau();
  for (const Fall& f : relais) {
    EXPECT_EQ(Tcc_GetRelaisMinimum(env, static_cast<int8_t>(f.nr)), f.minimum) << "relay " << f.nr;
    EXPECT_EQ(Tcc_GetRelaisBetriebsart(env, static_cast<int8_t>(f.nr)), f.betriebsart) << "relay " << f.nr;
  }
  for (const Fall& f : ausgaenge) {
    EXPECT_EQ(Tcc_GetAusgangMinimum(env, static_cast<int8_t>(f.nr)), f.minimum) << "output " << f.nr;
    EXPECT_EQ(Tcc_GetAusgangsBetriebsart(env, static_cast<int8_t>(f.nr)), f.betriebsart) << "output " << f.nr;
  }
}

TEST_F(AnlageSetupIo, ChannelMasksAfterTheSetUpTheSolarFunctionsAndAllFunctions) {
  AnlageZustand* z = Anlage_GetZustand(env);
  ASSERT_NE(z, nullptr);
  uint16_t* relais[3] = {&z->relaisMaskeSetup, &z->relaisMaskeSolar, &z->relaisMaskeAlle};
  uint16_t* ausgaenge[3] = {&z->ausgangMaskeSetup, &z->ausgangMaskeSolar, &z->ausgangMaskeAlle};
  // Presetting all bits exposes a mask that the rebuild fails to write. Relay n is bit n - 1, so
  // relays 6 to 14 are bits 5 to 13, or 0x3FE0. An untouched mask would give 0xFFE0 instead,
  // because the comparison includes the two unused top bits. The bits of relays 1 to 5 and outputs
  // 1 and 2 are left out, since they depend on the installation.
  for (int i = 0; i < 3; ++i) *relais[i] = *ausgaenge[i] = 0xFFFF;
  Neuaufbau();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Relays 6 to 14 and signal outputs 3 and 4 are never defined: never free.
    EXPECT_EQ(*relais[i] & 0xFFE0, 0x3FE0);
    EXPECT_EQ(*ausgaenge[i] & 0xFFFC, 0x000C);
    // A channel taken at one step stays taken at the later ones.
    if (i > 0) {
      // The expression keeps the bits set earlier but missing later. A step from 0x3FE1 to 0x3FE3
      // gives 0, while the reverse would give 0x0002.
      EXPECT_EQ(*relais[i - 1] & ~*relais[i], 0);
      EXPECT_EQ(*ausgaenge[i - 1] & ~*ausgaenge[i], 0);
    }
  }
  // The masks stored after all functions must equal what a fresh count gives now, so no later step
  // of the rebuild may occupy or release a channel.
  EXPECT_EQ(z->relaisMaskeAlle, Relais_BelegtMaske(env));
  EXPECT_EQ(z->ausgangMaskeAlle, Ausgang_BelegtMaske(env));

  // After a new solar system number only the set-up's masks are taken again.
  Anlage_SetupIoAndClearMasks(env, 1, 10101);
  EXPECT_EQ(z->relaisMaskeSetup & 0xFFE0, 0x3FE0);
  EXPECT_EQ(z->ausgangMaskeSetup & 0xFFFC, 0x000C);
  for (uint16_t maske : {z->relaisMaskeSolar, z->relaisMaskeAlle, z->ausgangMaskeSolar, z->ausgangMaskeAlle})
    EXPECT_EQ(maske, 0);
}

TEST_F(AnlageSetupIo, AChannelIsTakenWhenUsedAndNotShared) {
  // Starts from an empty environment instead of a rebuild, so only the channels defined here exist
  // and the masks can be stated exactly.
  Tcc_InitialisiereUmgebung(env, 1);
  for (int8_t r : {1, 14}) Tcc_DefiniereRelais(env, r, 1);
  for (int8_t a : {1, 4}) Tcc_DefiniereAusgang(env, a, 1, 0);
  // Undefined channels count as taken, so only the two defined relays are free: 0x3FFF without
  // bits 0 and 13 is 0x1FFE. For the outputs, 0xF without bits 0 and 3 is 0x6.
  EXPECT_EQ(Relais_BelegtMaske(env), 0x1FFE);
  EXPECT_EQ(Ausgang_BelegtMaske(env), 0x6);
  Tcc_DefiniereRelaisFunktion(env, 1, 9, 0);
  Tcc_DefiniereRelaisFunktion(env, 14, 9, 1);
  Tcc_DefiniereAusgangsFunktion(env, 1, 9, 0);
  Tcc_DefiniereAusgangsFunktion(env, 4, 9, 1);
  EXPECT_EQ(Relais_BelegtMaske(env), 0x3FFF);
  EXPECT_EQ(Ausgang_BelegtMaske(env), 0xF);
  Tcc_SetRelaisGeteilt(env, 14, 1);
  Tcc_SetAusgangGeteilt(env, 4, 1);
  // Sharing frees relay 14 although its function is still there: bit 13 drops out of 0x3FFF. Relay
  // 1 has a function but is not shared, so it stays taken.
  EXPECT_EQ(Relais_BelegtMaske(env), 0x1FFF);
  EXPECT_EQ(Ausgang_BelegtMaske(env), 0x7);
}

TEST_F(AnlageSetupIo, StoredValuesJustOutsideTheirTablesAreReported) {
  struct Fall {
    int sensorTyp, digitalTyp, hand;
    uint32_t fehler;
    uint16_t maskeS2, maskeS20;  // a type outside its table is no sensor
  };
  // The last valid values are 8, 3 and 4, the first valid ones 0. The middle rows exceed one limit
  // at a time, and the last row goes below all three.
  const Fall faelle[] = {
      {8, 3, 4, 0, 0xA0, 0x101},
      {0, 0, 0, 0, 0, 0},
      {9, 3, 4, ANLAGE_FEHLER_SENSORTYP, 0, 0x101},
      {8, 4, 4, ANLAGE_FEHLER_DIGITALTYP, 0xA0, 0},
      {8, 3, 5, ANLAGE_FEHLER_HANDBETRIEB, 0xA0, 0x101},
      {-1, -1, -1, ANLAGE_FEHLER_SENSORTYP | ANLAGE_FEHLER_DIGITALTYP | ANLAGE_FEHLER_HANDBETRIEB, 0, 0},
  };
  for (const Fall& f : faelle) {
    SensorTyp(2, static_cast<int8_t>(f.sensorTyp));
    DigitalTyp(20, static_cast<int8_t>(f.digitalTyp));
    Ausgang_TeilA(Ausgang_DescriptorOf(4))->Handbetrieb = static_cast<int8_t>(f.hand);
    Neuaufbau();
    // The exact comparison also shows that errors do not pile up: the row after the sensor type
    // error reports the digital type alone. The system number bit is masked out because none of
    // these settings affects it.
    EXPECT_EQ(Anlage_GetKonfigurationsFehler() & ~ANLAGE_FEHLER_SYSTEMID, f.fehler)
        << f.sensorTyp << " " << f.digitalTyp << " " << f.hand;
    EXPECT_EQ(Tcc_GetEingangsMaske(env, 2), f.maskeS2) << f.sensorTyp;
    EXPECT_EQ(Tcc_GetEingangsMaske(env, 20), f.maskeS20) << f.digitalTyp;
  }
  // The report names the channel: a relay by its number, a signal output as 100 + its number.
  const struct {
    bool ausgang;
    int nr;
    // The line end is part of the search text; without it, "value 1" would also be found in "value
    // 101".
    const char* wert;
  } kanaele[] = {{false, 1, "value 1\n"}, {false, 45, "value 45\n"}, {true, 1, "value 101\n"}, {true, 4, "value 104\n"}};
  // The last row above left -1 in all three settings. Valid values have to return first, so that
  // each rebuild below has only the one manual mode to report.
  SensorTyp(2, 8);
  DigitalTyp(20, 3);
  Ausgang_TeilA(Ausgang_DescriptorOf(4))->Handbetrieb = 4;
  for (const auto& k : kanaele) {
    // Both branches are lvalues of the same type, so the reference binds to the stored field
    // itself and the assignments below change the setting, not a copy.
    int8_t& hand = k.ausgang ? Ausgang_TeilA(Ausgang_DescriptorOf(k.nr))->Handbetrieb
                             : Relais_TeilA(Relais_DescriptorOf(k.nr))->Handbetrieb;
    const int8_t vorher = hand;
    hand = 5;
    fake::Host().printed.clear();
    Neuaufbau();
    const std::string& text = fake::Host().printed;
    EXPECT_NE(text.find("manual mode outside its table"), std::string::npos) << text;
    EXPECT_NE(text.find(k.wert), std::string::npos) << k.wert << text;
    // Without restoring the value, the following rebuilds would report this channel again beside
    // the one under test.
    hand = vorher;
  }
}

TEST_F(AnlageSetupIo, TheEnvironmentStartsFromTheSettings) {
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Values_SetRawById(ValueId_Systemdatum, 9000);
  Values_SetRawById(ValueId_Systemzeit, 754);
  Neuaufbau();
  EXPECT_EQ(env->temperaturEinheit, 1u);
  EXPECT_EQ(env->systemdatum, 9000u);
  EXPECT_EQ(env->systemzeit, 754u);
  // The application's four actuator types in their slots.
  EXPECT_EQ(env->aktoren.typen[0], &Tcc_AktorTyp_Weiterleitung);
  EXPECT_EQ(env->aktoren.typen[1], &Tcc_AktorTyp_Relais);
  EXPECT_EQ(env->aktoren.typen[2], &Tcc_AktorTyp_Ausgang);
  EXPECT_EQ(env->aktoren.typen[3], &Tcc_AktorTyp_Aufteilung);
  EXPECT_EQ(env->aktoren.typen[4], nullptr);
  // What a rebuild leaves in the application bytes does not depend on what
  // was there before it.
  uint8_t bytes[sizeof env->anwendungsBytes];
  std::memcpy(bytes, env->anwendungsBytes, sizeof bytes);
  // Overwrites the area with a pattern after the first result has been copied. Any byte the
  // rebuild does not set itself would keep 0xA5 and break the comparison.
  std::memset(env->anwendungsBytes, 0xA5, sizeof env->anwendungsBytes);
  Neuaufbau();
  EXPECT_EQ(std::memcmp(bytes, env->anwendungsBytes, sizeof bytes), 0);
}

TEST_F(AnlageSetupIo, RecordsAndTimeSwitchesNobodyKeepsAreFreedByTheRebuilds) {
  // An actuator record without owner goes on the fourth rebuild, a time switch
  // without owner on the eleventh; the owned records of the installation stay.
  Neuaufbau();
  std::vector<int> belegt;
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n)
    if (Aktor_TeilA(Aktor_DescriptorOf(n))->Funktion != 0) belegt.push_back(n);
  // With an empty list the final loop over the owned records would pass without checking anything.
  ASSERT_FALSE(belegt.empty());
  // Counted before the extra record is assigned, so the equal count at the end proves that exactly
  // this place came back.
  const int frei = Aktor_CountFree();
  const uint16_t f = (7 << 8) | 99;
  const int n = Aktor_AssignRelaisPreset(env, f, 0);
  ASSERT_NE(n, 0);
  const int32_t wsuFrei = Wsu_CountFree();
  ASSERT_GT(Wsu_Allocate(ValueId_Solar_SystemId), 0);
  for (int pass = 1; pass <= 11; ++pass) {
    Neuaufbau();
    // The record must survive passes 1 to 3 and be gone from pass 4 on; the time switch lasts
    // through pass 10. Checking after every pass catches a release that comes too early as well as
    // one that comes too late.
    EXPECT_EQ(Aktor_TeilA(Aktor_DescriptorOf(n))->Funktion != 0, pass < 4) << pass;
    EXPECT_EQ(Wsu_CountFree(), pass < 11 ? wsuFrei - 1 : wsuFrei) << pass;
  }
  EXPECT_EQ(Aktor_CountFree(), frei);
  for (int b : belegt) EXPECT_NE(Aktor_TeilA(Aktor_DescriptorOf(b))->Funktion, 0) << b;
}

TEST_F(AnlageSetupIo, ALinkNobodyDeclaresAgainGoesWithTheRebuilds) {
  ASSERT_NE(Aktor_AssignRelais(nullptr, (7 << 8) | 99, 2), 0);  // a second actuator, on relay 2
  Neuaufbau();
  std::vector<uint16_t> funktionen;
  for (const TccAktor& a : env->aktoren.aktoren)
    if (a.funktion != 0) funktionen.push_back(a.funktion);
  ASSERT_GE(funktionen.size(), 2u);
  // Counts the links leaving the first actuator from index 3, the index used for the link made
  // below. The callback captures nothing, so the counter reaches it through the context pointer.
  auto links = [&] {
    int anzahl = 0;
    Tcc_IteriereAusgaengeByAktorFunktion(
        env, funktionen[0], 0,
        [](const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* k) {
          if (v->vonIndex == 3) ++*static_cast<int*>(k);
          return 0;
        },
        &anzahl);
    return anzahl;
  };
  Tcc_VerbindeAktoren(env, funktionen[0], 3, funktionen[1], 2);
  // Confirms that the link existed at all; otherwise the 0 after the rebuilds would prove nothing.
  ASSERT_EQ(links(), 1);
  for (int pass = 0; pass < 3; ++pass) Neuaufbau();
  EXPECT_EQ(links(), 0);
}

TEST_F(AnlageSetupIo, TheTaskStaysOnTheObjectUpdatesUntilEveryObjectHasBeenUpdated) {
  Neuaufbau();
  // The framework's walk over every object of this installation, step by step.
  BlockIterator walk{};
  Tcc_ErzeugeIterator_AktualisiereBloecke(env, 0, 0, 0, &walk);
  int weitere = 0;
  while (walk.schritt(&walk) == 1) ++weitere;
  // At least two further steps are needed, or the test could not show that the task stays on step
  // 10.
  ASSERT_GT(weitere, 1);

  ReconfigureTask task;
  // Fills the task with a pattern so that the fields checked below can only be right if the
  // initialisation sets them.
  std::memset(&task, 0xA5, sizeof task);
  Anlage_ReconfigureInit(env, 1, &task);
  EXPECT_EQ(task.schritt, &Anlage_ReconfigureStep);
  EXPECT_EQ(task.umgebung, env);
  EXPECT_EQ(task.modus, 1u);
  std::vector<int> folge;
  // The bound turns a task that never finishes into a failed comparison instead of a hanging test.
  for (int n = 0; n < 1000; ++n) {
    // The number is read before the call because the call may advance it. The call that returns
    // something other than 1 ends the loop and is not recorded.
    const int nr = task.schrittNr;
    if (task.schritt(&task) != 1) break;
    folge.push_back(nr);
  }
  // Steps 0 to 9 once, step 10 once per step of the walk and once to end it, then 11 to 13.
  std::vector<int> erwartet = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // With 5 further steps in the walk, step 10 appears 6 times: the task learns that the walk is
  // over only from one more call.
  erwartet.insert(erwartet.end(), static_cast<size_t>(weitere) + 1, 10);
  erwartet.insert(erwartet.end(), {11, 12, 13});
  EXPECT_EQ(folge, erwartet);
  EXPECT_EQ(task.schrittNr, 14);
  // A finished task may be called again; it answers 0 once more.
  EXPECT_EQ(task.schritt(&task), 0);
}

// An unusable solar system number is reported once while it stays, and again
// when it comes back after a usable one; the layout 1-1-1 stands in for it.
TEST_F(AnlageSetupIo, AnUnusableSolarSystemNumberIsReportedOnceUntilAUsableOneIsRead) {
  auto meldungen = [] {
    const std::string& text = fake::Host().printed;
    const std::string gesucht = "solar system number without a layout";
    int n = 0;
    for (size_t at = text.find(gesucht); at != std::string::npos; at = text.find(gesucht, at + 1)) ++n;
    return n;
  };
  // Reading a usable number first gives a known starting point, whatever earlier reads have
  // already reported.
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101);
  fake::Host().printed.clear();
  Values_SetRawById(ValueId_Solar_SystemId, 10211);
  EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101);
  EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101);
  EXPECT_EQ(meldungen(), 1);
  // The error bit stays set during the second, silent read: only the message is limited to once,
  // not the state.
  EXPECT_NE(Anlage_GetKonfigurationsFehler() & ANLAGE_FEHLER_SYSTEMID, 0u);
  Values_SetRawById(ValueId_Solar_SystemId, 10201);
  EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10201);
  EXPECT_EQ(Anlage_GetKonfigurationsFehler() & ANLAGE_FEHLER_SYSTEMID, 0u);
  Values_SetRawById(ValueId_Solar_SystemId, 10211);
  EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101);
  // The text was not cleared in between, so 2 is the first message plus one for the same number
  // returning after 10201.
  EXPECT_EQ(meldungen(), 2);
  // Every unusable number is reported once after a usable one, whatever its value.
  for (int32_t id : {-1, -2, 0}) {
    Values_SetRawById(ValueId_Solar_SystemId, 10201);
    // The read itself is needed: storing a usable number does not re-arm the message until it has
    // been evaluated.
    Anlage_GetGueltigeSystemId(env);
    fake::Host().printed.clear();
    Values_SetRawById(ValueId_Solar_SystemId, id);
    EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101) << id;
    EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101) << id;
    EXPECT_EQ(meldungen(), 1) << id;
  }
}

}  // namespace
