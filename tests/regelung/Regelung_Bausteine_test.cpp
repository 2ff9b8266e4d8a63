/*
 * Checks the small helpers that the control core's function blocks are built from: packing and
 * splitting keys, reusing a slot's data, binding inputs to functions, and evaluating an activation
 * setting. The binding tests run on a framework environment with four defined inputs and look at
 * three effects together: the returned function value, the caller's sensor byte, and the input
 * function recorded in the environment. A binding that fails sets the sensor byte to 0, so each
 * attempt gets its own variable or record. One test binds a sensor byte inside the settings
 * storage instead, to see which store request that raises.
 */
#include "regelung/Regelung_Bausteine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Persistents_Blocks.h"
#include "framework/TccTestUmgebung.h"
#include "values/ValuesTestState.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

// A function key holds the number in the high byte and the type in the low byte, so type 3 with
// number 2 gives 0x203. A block key has three bytes: the first argument on top, the third in the
// middle and the second at the bottom, hence (4, 2, 5) gives 0x40502.
TEST(RegelungBausteine, KeysPackAndSplit) {
  EXPECT_EQ(Regelung_PackWfKey(3, 2), 0x203);
  EXPECT_EQ(Regelung_PackWfKey(-1, 1), 0x1FF);  // the type is a byte
  EXPECT_EQ(Regelung_SplitWfKeyNumber(0x203), 2);
  EXPECT_EQ(Regelung_SplitWfKeyType(0x203) & 0xFF, 3);
  // The type split returns the whole key unmasked, so a caller comparing it with a type must cut
  // it to the low byte first.
  EXPECT_EQ(Regelung_SplitWfKeyType(0x203), 0x203);
  EXPECT_EQ(Regelung_PackBlockKey(4, 2, 5), 0x40502);
  EXPECT_EQ(Regelung_SplitBlockKeyGroup(0x40502), 4);
  EXPECT_EQ(Regelung_PackBlockKey(7, -1, -1), 0x7FFFF);
  // Group 8 and the display number 16 take their whole bytes.
  EXPECT_EQ(Regelung_SplitBlockKeyGroup(Regelung_PackBlockKey(8, 2, 1)), 8);
  EXPECT_EQ(Regelung_SplitWfKeyNumber(Regelung_PackWfKey(3, 16)), 16);
}

TEST(RegelungBausteine, ASlotsDataIsClearedOnlyWhenAnotherClassTakesItOver) {
  uint8_t typTag = 3;
  uint8_t daten[4] = {1, 2, 3, 4};
  EXPECT_EQ(Regelung_WfDatenFuerKlasse(&typTag, daten, 4, 3), daten);  // the same class keeps its data
  EXPECT_EQ(typTag, 3);
  const uint8_t unveraendert[4] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(daten, unveraendert, 4), 0);
  // The size passed is 3 for a four-byte array, so the surviving 4 at the end shows that clearing
  // stops at the size given.
  EXPECT_EQ(Regelung_WfDatenFuerKlasse(&typTag, daten, 3, 5), daten);  // another class: cleared, tagged
  EXPECT_EQ(typTag, 5);
  const uint8_t erwartet[4] = {0, 0, 0, 4};  // only the given size
  EXPECT_EQ(std::memcmp(daten, erwartet, 4), 0);
}

// The masks decide what each input can be bound as: 0x01 temperature, 0x04 flow, 0x20 switch.
// Inputs 9, 16 and 70 stay undefined because tests use them as the failing case.
class RegelungBausteineUmgebung : public tcctest::Fixture {
 protected:
  void SetUp() override {
    tcctest::Fixture::SetUp();
    Tcc_DefiniereEingang(env, 5, 1, 0x01);   // temperature only
    Tcc_DefiniereEingang(env, 6, 1, 0x21);   // temperature or switch
    Tcc_DefiniereEingang(env, 13, 1, 0x67);  // also a flow (impulse) input
    Tcc_DefiniereEingang(env, 65, 7, 0x42);  // the last input, a remote adjuster
  }
};

TEST_F(RegelungBausteineUmgebung, BindingDefinesTheInputFunctionOrForgetsTheSensor) {
  struct Case {
    uint32_t enable;
    uint8_t sensor;
    uint16_t maske;
    uint16_t funktion;   // result
    uint8_t danach;      // the sensor byte afterwards
    bool definiert;      // an input function of the sensor exists afterwards
  };
  // Type 4 and number 3 pack to 0x0304. The first row returns that value although no sensor is
  // chosen, so a nonzero result alone does not prove that an input was bound.
  const Case cases[] = {
      {1, 0, 0x01, 0x0304, 0, false},  // no sensor yet: the function value, nothing defined
      {1, 5, 0x01, 0x0304, 5, true},
      {1, 5, 0x20, 0, 0, false},       // the sensor lost the capability: forgotten
      {0, 5, 0x01, 0, 0, false},       // the function is off: forgotten
      {0, 0, 0x01, 0, 0, false},
      {1, 9, 0x01, 0, 0, false},       // an input that is not defined
      {1, 70, 0x01, 0, 0, false},      // no such input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "enable " << c.enable << " sensor " << int{c.sensor} << " mask " << c.maske);
    // Set-up runs again for each row because bindings stay in the environment: the second row
    // leaves a function at input 5, and the third expects none there.
    SetUp();
    uint8_t sensor = c.sensor;
    EXPECT_EQ(Sensor_BindEingang(env, c.enable, &sensor, c.maske, 4, 3), c.funktion);
    EXPECT_EQ(sensor, c.danach);
    // The query is fixed to input 5, so for the rows with sensor 9 or 70 it only shows that input
    // 5 was left alone.
    EXPECT_EQ(Tcc_GetEingangsFunktion(env, 5, nullptr, nullptr, 0) == 1, c.definiert);
  }
  EXPECT_EQ(Sensor_BindEingang(env, 1, nullptr, 0x01, 4, 3), 0);

  // An input another function uses already is bound too, and so is the last input.
  SetUp();
  Tcc_DefiniereEingangsFunktion(env, 5, 0x01, 9, 0);
  for (uint8_t nr : {5, 65}) {
    uint8_t sensor = nr;
    // Input 65 has mask 0x42 and therefore no temperature bit, so it is asked for with 0x02
    // instead of 0x01.
    EXPECT_EQ(Sensor_BindEingang(env, 1, &sensor, nr == 5 ? 0x01 : 0x02, 4, 3), 0x0304) << int{nr};
    EXPECT_EQ(sensor, nr);
  }
}

using RegelungBausteineSpeicher = ValuesStateFixture;

// The byte lies in the settings storage here, not in a local variable, so forgetting the sensor
// must also leave exactly one store request. The environment may be null because the function is
// switched off (enable 0).
TEST_F(RegelungBausteineSpeicher, ForgettingAStoredSensorSealsItsBlockWithoutCommitting) {
  const ValueId id = Values_FindIdByName("Anlage_WTUmwaelzpumpe_Aktiviert_SensorSchalter_Nr");
  ASSERT_NE(id, 0);
  auto* sensor = static_cast<uint8_t*>(Values_FindRecordById(id)->storage.variable);
  *sensor = 5;
  EXPECT_EQ(Sensor_BindEingang(nullptr, 0, sensor, 0x20, 2, 0), 0);
  EXPECT_EQ(*sensor, 0);
  ASSERT_EQ(StoreRequestLog::Entries().size(), 1u);
  EXPECT_FALSE(StoreRequestLog::Entries()[0].write);  // the commit is deferred
  EXPECT_EQ(StoreRequestLog::Entries()[0].a, 1);
}

// Flow takes precedence: input 13 (0x67) offers both flow and switch and is bound with 0x04, while
// input 6 (0x21) has no flow bit and falls back to 0x20. The defined mask is read back because the
// return value does not tell which one was chosen.
TEST_F(RegelungBausteineUmgebung, FlowOrSwitchFollowsTheInputsCapability) {
  uint8_t flow = 13;
  EXPECT_EQ(Sensor_BindVolumenstromOderSchalter(env, 1, &flow, 7, 0), 7);
  uint16_t maske = 0;
  ASSERT_EQ(Tcc_GetEingangsFunktion(env, 13, nullptr, &maske, 0), 1);
  EXPECT_EQ(maske, 0x04);
  uint8_t schalter = 6;
  EXPECT_EQ(Sensor_BindVolumenstromOderSchalter(env, 1, &schalter, 7, 1), 0x107);
  ASSERT_EQ(Tcc_GetEingangsFunktion(env, 6, nullptr, &maske, 0), 1);
  EXPECT_EQ(maske, 0x20);
  uint8_t temperatur = 5;
  EXPECT_EQ(Sensor_BindTemperaturEingang(env, 1, &temperatur, 8, 0), 8);
  ASSERT_EQ(Tcc_GetEingangsFunktion(env, 5, nullptr, &maske, 0), 1);
  EXPECT_EQ(maske, 0x01);
  uint8_t fernversteller = 65;  // a remote adjuster measures no temperature: forgotten
  EXPECT_EQ(Sensor_BindTemperaturEingang(env, 1, &fernversteller, 8, 0), 0);
  EXPECT_EQ(fernversteller, 0);
  EXPECT_EQ(Sensor_HasVolumenstromFaehigkeit(env, 13), 1);
  EXPECT_EQ(Sensor_HasVolumenstromFaehigkeit(env, 6), 0);
  EXPECT_EQ(Sensor_HasSchalterFaehigkeit(env, 6), 1);
  EXPECT_EQ(Sensor_HasSchalterFaehigkeit(env, 5), 0);
  EXPECT_EQ(Sensor_HasSchalterFaehigkeit(env, 0), 0);
}

// Status 6 means the function is not enabled, whatever the mode; 9 is off and 10 is on. Mode 1 is
// on, mode 2 follows the switch, and the other modes tested, 0, 3 and -1, give off even with a
// closed contact.
TEST_F(RegelungBausteineUmgebung, ActivationSwitchStatusAndBinding) {
  SensorSchalterTeilRam* s6 = SensorSchalter_TeilRam(SensorSchalter_GetRecord(6));
  // The switch state is live data outside the environment, so it is saved here and put back after
  // the loop.
  const uint8_t alt = s6->Zustand;
  struct Case {
    uint8_t enabled;
    int8_t modus;
    int8_t sensor;
    bool geschlossen;
    int32_t status;
  };
  const Case cases[] = {
      {0, 1, 0, false, 6}, {0, 2, 6, true, 6},  {1, 0, 0, false, 9}, {1, 1, 0, false, 10},
      {1, 2, 0, false, 9}, {1, 2, 6, true, 10}, {1, 2, 6, false, 9}, {1, 2, 16, true, 9},  // 16 has no switch
      {1, 3, 6, true, 9},  {1, -1, 6, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "enabled " << int{c.enabled} << " mode " << int{c.modus} << " sensor "
                                    << int{c.sensor});
    s6->Zustand = c.geschlossen ? SensorSchalter_Wert_Bit : 0;
    // The record takes the sensor first and the mode second, the reverse of the order in the case
    // rows.
    const AktiviertRecord aktiviert{c.sensor, c.modus};
    EXPECT_EQ(Regelung_GetAktiviertStatus(env, c.enabled, &aktiviert), c.status);
  }
  s6->Zustand = alt;

  // Only the switch mode binds its sensor, with the switch capability.
  AktiviertRecord an{6, AKTIVIERT_MODUS_AKTIVIERT};
  Regelung_BindAktiviertSchalter(env, 1, &an);
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 6, nullptr, nullptr, 0), 0);
  AktiviertRecord schalter{6, AKTIVIERT_MODUS_SCHALTER};
  Regelung_BindAktiviertSchalter(env, 1, &schalter);
  uint16_t funktion = 0;
  uint16_t maske = 0;
  ASSERT_EQ(Tcc_GetEingangsFunktion(env, 6, &funktion, &maske, 0), 1);
  // Function value 2 is type 2 with number 0.
  EXPECT_EQ(funktion, 2);
  EXPECT_EQ(maske, 0x20);
  AktiviertRecord ohneSchalter{5, AKTIVIERT_MODUS_SCHALTER};
  Regelung_BindAktiviertSchalter(env, 1, &ohneSchalter);
  // Input 5 measures temperature only, so the switch binding fails and the 0 is written back into
  // the record itself.
  EXPECT_EQ(ohneSchalter.SensorSchalter_Nr, 0);
  Regelung_BindAktiviertSchalter(env, 1, nullptr);
}

// The class callbacks are plain function pointers and cannot capture anything, so the permission
// is passed through this variable. A test has to set it before the blocks are updated.
uint8_t erlaubt = 1;
uint8_t Erlaubt(Umgebung*, const BlockKontext*) { return erlaubt; }
void Nichts(Umgebung*, const BlockKontext*) {}
int32_t Verarbeite(Umgebung*, const BlockKontext*) { return 0; }
const BlockKlassenBeschreibung kKlasse = {nullptr, nullptr, nullptr, Verarbeite, nullptr, nullptr};
const BlockKlassenBenutzerFunktionen kBenutzer = {Erlaubt, Nichts, Nichts, Nichts, nullptr, nullptr, nullptr};

// The group is defined before its class, and the class before its user functions. The blocks are
// updated again after each change, before the next key is read.
TEST_F(RegelungBausteineUmgebung, NewKeyComesFromTheClassInfo) {
  Tcc_DefiniereBlockGruppe(env, 2, 3, 5);
  Tcc_DefiniereBlockKlasse(env, 2, 3, 4, &kKlasse);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 2, 3, &kBenutzer);
  erlaubt = 1;
  Tcc_AktualisiereBloecke(env, 2, 0, 0);
  EXPECT_EQ(Regelung_GetNeueWfKey(env, 2, 3), 0x003);  // a first object: user number 0
  Tcc_BlockObjektNeu(env, 2, 3, 0);
  Tcc_AktualisiereBloecke(env, 2, 0, 0);
  // 0x203 splits into number 2 and class 3. A first object's key, 0x003, still carries the class
  // byte, so it stays distinct from the 0 that means no new object is possible.
  EXPECT_EQ(Regelung_GetNeueWfKey(env, 2, 3), 0x203);
  erlaubt = 0;
  Tcc_AktualisiereBloecke(env, 2, 0, 0);
  EXPECT_EQ(Regelung_GetNeueWfKey(env, 2, 3), 0);  // the class refuses another object
  EXPECT_EQ(Regelung_GetNeueWfKey(env, 2, 9), 0);  // no such class
  EXPECT_EQ(Regelung_GetNeueWfKey(env, 12, 3), 0);
}

}  // namespace
