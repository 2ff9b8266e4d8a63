// Describes and on-change callbacks whose choices follow the installation:
// unit selector, heat-meter carry-overs, layout masks, sensor types, manual
// and operating modes, collector temperature partners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Persistents_Blocks.h"
#include "TccUmgebung.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Model.h"
#include "ValuesTestState.h"
#include "anzeige/Anzeige_Hooks.h"
#include "wmz/Wmz_Slots.h"

namespace {

// Adds the environment to the state that the base fixture handles. It is reset before and after
// each test, since bindings left on an input would change which sensor types are allowed.
// Tear-down runs in the reverse order of set-up.
struct Choices : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
  }
  void TearDown() override {
    Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
    ValuesStateFixture::TearDown();
  }
  // The check is not fatal: a missing name is reported and the test goes on with id 0.
  static ValueId Id(const char* name) {
    ValueId id = Values_FindIdByName(name);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  // Starts from a zeroed info, so the quick flag is clear and the tests of the partners and
  // bindings take part. The quick cases below set the flag themselves and call the Keep variant
  // instead.
  static ValueInfo Describe(ValueId id, int32_t value) {
    ValueInfo info{};
    Values_DescribeById(id, value, &info);
    return info;
  }
  // Only a positive notAllowed refuses the value; zero and negative numbers count as allowed.
  static bool Allowed(ValueId id, int32_t value) { return Describe(id, value).notAllowed <= 0; }
  // Reads the raw byte in block A, so the check does not depend on the value access being tested.
  static uint8_t Selector() { return Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET]; }
};

// The expected byte is (before & 0xC1), plus 0x1E if bit 0 of the value is set. For 0xE0 and value
// 1 that is 0xC0 | 0x1E = 0xDE.
TEST_F(Choices, UnitSelectorSetsAllUnitBitsButPowerAndIsStored) {
  struct Case {
    uint8_t before;
    int32_t value;
    uint8_t after;
  } cases[] = {
      {0x01, 1, 0x1F},  // summer time kept, temperature, flow, pressure, energy set
      {0x3F, 0, 0x01},  // all first units, power cleared too
      {0xE0, 1, 0xDE},  // logging method and display bits kept, power cleared
      {0x00, 2, 0x00},  // only bit 0 of the value counts
  };
  for (const Case& c : cases) {
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = c.before;
    // Empties the log, so the first write found below belongs to this case.
    StoreRequestLog::Entries().clear();
    Values_SetById(ValueId_EinheitenSelector, c.value);
    // The cast to int makes the byte print as a number rather than as a character.
    EXPECT_EQ(Selector(), c.after) << int(c.before) << " " << c.value;
    // The last case leaves the byte as it was, and for that one nothing is claimed about storing.
    if (c.before != c.after) {
      ASSERT_FALSE(StoreRequestLog::Writes().empty());
      EXPECT_EQ(StoreRequestLog::Writes().front().first, 1);  // block A written
    }
  }
}

// Even a quick describe must deliver the callback and the upper limit. The flag is set before the
// call, which is why the Keep variant is used here.
TEST_F(Choices, UnitSelectorDescribeInstallsTheCallback) {
  ValueInfo info{};
  info.flags = VALUE_INFO_QUICK;
  Values_DescribeByIdKeep(ValueId_EinheitenSelector, 0, &info);
  EXPECT_EQ(info.onChange, EinheitenSelector_OnChange);
  EXPECT_EQ(info.max, 1);
}

// A bound function needs certain readings from its input. The masks of the functions on one input
// are joined, and a type is allowed only if it covers the whole union.
TEST_F(Choices, SensorTypeMustDeliverWhatTheBoundFunctionsRead) {
  Umgebung* env = Anzeige_GetUmgebung();
  Tcc_DefiniereEingang(env, 3, 1, 0xFFFF);
  Tcc_DefiniereEingang(env, 13, 1, 0xFFFF);
  const ValueId s3 = Id("Sensor_Regler_S3_Type");
  const ValueId s13 = Id("Sensor_Regler_S13_Type");
  const ValueId s15 = Id("Sensor_Regler_S15_Type");
  // Nothing bound: every type of the sensor, and none, may be chosen; impulse
  // only where an impulse input exists; the digital type not in this variant.
  for (int32_t t : {0, 1, 2, 3, 4, 5, 6}) EXPECT_TRUE(Allowed(s3, t)) << t;
  EXPECT_FALSE(Allowed(s3, 7));
  EXPECT_TRUE(Allowed(s13, 7));
  EXPECT_FALSE(Allowed(s15, 8));
  EXPECT_FALSE(Allowed(s3, 9));

  // The index into allowed is the sensor type. Type 0, no sensor, is refused in each row, because
  // something is bound. In the last row types 1 to 3 cover 0x01 and types 4 and 5 cover 0x02, but
  // no type covers both.
  struct Case {
    uint16_t required;
    bool allowed[8];  // types 0..7 on sensor 13
  } cases[] = {
      {0x01, {false, true, true, true, false, false, false, false}},  // temperature
      {0x02, {false, false, false, false, true, true, false, false}}, // remote adjuster
      {0x04, {false, false, false, false, false, false, false, true}},// flow: impulse
      {0x20, {false, false, false, false, false, false, true, false}},// switch
      {0x03, {false, false, false, false, false, false, false, false}},// temperature and adjuster: none covers
  };
  // Counts on across the cases, so no two bindings share the same last argument.
  uint8_t index = 1;
  for (const Case& c : cases) {
    // Clears the bindings of the previous case, which would otherwise add to the union. The input
    // then has to be defined again before functions are bound to it.
    Tcc_InitialisiereUmgebung(env, 0);
    Tcc_DefiniereEingang(env, 13, 1, 0xFFFF);
    // Two functions whose masks together make the required union.
    for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1))
      if (c.required & bit) Tcc_DefiniereEingangsFunktion(env, 13, bit, 5, index++);
    // Checks the union first, so a failure in the binding can be told apart from one in the type
    // rule. For 0x03 it is built from two bindings, 0x01 and 0x02.
    EXPECT_EQ(Values_GebundeneEingangsMaske(13), c.required);
    for (int32_t t = 0; t < 8; ++t) EXPECT_EQ(Allowed(s13, t), c.allowed[t]) << c.required << " type " << t;
  }
}

// The same rule for the flow sensor families, whose types have their own numbering per family.
TEST_F(Choices, FlowSensorTypes) {
  Umgebung* env = Anzeige_GetUmgebung();
  Tcc_DefiniereEingang(env, 17, 3, 0xFFFF);
  Tcc_DefiniereEingang(env, 21, 3, 0xFFFF);
  const ValueId analog = Id("SensorGrundfosAnalog_Regler_S18_Type");
  const ValueId analog17 = Id("SensorGrundfosAnalog_Regler_S17_Type");
  const ValueId turbovane = Id("SensorTurbovane_Regler_S21_Type");
  Tcc_DefiniereEingangsFunktion(env, 17, 0x08, 16, 1);  // pressure read on input 17
  Tcc_DefiniereEingangsFunktion(env, 21, 0x04, 15, 1);  // flow read on input 21
  // Input 18 has nothing bound: all analog types; input 17 needs pressure: type 2 only.
  for (int32_t t : {0, 1, 2, 3}) EXPECT_TRUE(Allowed(analog, t)) << t;
  // Type 0 is refused as soon as the input is read, and of the rest only type 2 covers the
  // pressure mask 0x08.
  const bool want17[] = {false, false, true, false};
  for (int32_t t : {0, 1, 2, 3}) EXPECT_EQ(Allowed(analog17, t), want17[t]) << t;
  // Each type of this family except 0 covers the flow mask 0x04.
  const bool want21[] = {false, true, true, true};
  for (int32_t t : {0, 1, 2, 3}) EXPECT_EQ(Allowed(turbovane, t), want21[t]) << t;
}

// Modes 1 and 3 depend on the speed option of the relay or output itself, so both option bytes are
// switched together and the two are checked side by side.
TEST_F(Choices, ManualModesMinAndMaxOnlyWhenSpeedControlled) {
  RelaisTeilA* relay = Relais_TeilA(Relais_DescriptorOf(2));
  AusgangTeilA* output = Ausgang_TeilA(Ausgang_DescriptorOf(1));
  const ValueId r2 = Id("Relais_Regler_R2_Handbetrieb");
  const ValueId a1 = Id("Ausgang_Regler_A1_Handbetrieb");
  for (bool speed : {false, true}) {
    // Changes just the speed bit and keeps the other options. The cast is needed because the bit
    // operations yield an int.
    relay->Optionen = static_cast<uint8_t>(speed ? relay->Optionen | Relais_ODrehzahl_Bit
                                                 : relay->Optionen & ~Relais_ODrehzahl_Bit);
    output->Optionen = static_cast<uint8_t>(speed ? output->Optionen | Ausgang_ODrehzahl_Bit
                                                  : output->Optionen & ~Ausgang_ODrehzahl_Bit);
    for (int32_t mode = 0; mode <= 4; ++mode) {
      // Without speed control modes 0, 2 and 4 remain.
      const bool want = speed || (mode != 1 && mode != 3);
      EXPECT_EQ(Allowed(r2, mode), want) << speed << " " << mode;
      EXPECT_EQ(Allowed(a1, mode), want) << speed << " " << mode;
    }
    // The limit stays at 4 with and without speed control: unusable modes are refused one by one,
    // not by a shorter range.
    EXPECT_EQ(Describe(r2, 0).max, 4);
  }
  // The heating relays use their own list of modes, which ends at 3 rather than 4.
  for (const char* name : {"Heizung_RelaisAnforderung1_Handbetrieb", "Heizung_RelaisPumpe2_Handbetrieb",
                           "Heizung_RelaisVentil1_Handbetrieb"}) {
    const ValueInfo info = Describe(Id(name), 0);
    EXPECT_EQ(info.kind, 68) << name;
    EXPECT_EQ(info.max, 3) << name;
  }
}

// While a mode switch is active, the mode can only be the one the switch gives, here 2, or 4.
// While it is inactive the stored 2 has no effect and modes 0 to 5 are free.
TEST_F(Choices, OperatingModeFollowsAnActiveModeSwitch) {
  const ValueId mode = Id("Heizung_Heizkreis3_Betriebsart");
  const ValueId active = Id("Heizung_Heizkreis3_BetriebsartenschalterAktiv");
  const ValueId own = Id("Heizung_Heizkreis3_BetriebsartenschalterBetriebsart");
  Values_SetRawById(own, 2);
  Values_SetRawById(active, 0);
  for (int32_t m = 0; m <= 5; ++m) EXPECT_TRUE(Allowed(mode, m)) << m;
  Values_SetRawById(active, 1);
  for (int32_t m = 0; m <= 5; ++m) EXPECT_EQ(Allowed(mode, m), m == 2 || m == 4) << m;
  // The quick describe of the checked write skips the test.
  ValueInfo quick{};
  // Mode 0 would be refused by a full describe in this state, so a notAllowed of 0 shows that the
  // test was left out.
  quick.flags = VALUE_INFO_QUICK;
  Values_DescribeByIdKeep(mode, 0, &quick);
  EXPECT_EQ(quick.notAllowed, 0);
}

// The upper limit of a mask value has one bit for each choice that exists, so it changes with the
// layout and with the functions in the slots.
TEST_F(Choices, MasksFollowTheLayoutAndTheSystemFunctions) {
  const ValueId speicher = Id("Heizung_Wf1_SolarAus_SpeicherMaske");
  const ValueId kessel = Id("Heizung_Heizkreis2_Nachheizung_FeststoffkesselMaske");
  // Looked up directly and not through Id, because a model without this value is valid here and
  // must not count as a failure.
  const ValueId system = Values_FindIdByName("Solar_SystemId");
  if (system != 0) {
    Values_SetRawById(system, 10301);  // one collector, three stores
    // Three stores give the bits 1 + 2 + 4 = 7; two stores give 3.
    EXPECT_EQ(Describe(speicher, 0).max, 7);
    Values_SetRawById(system, 10201);
    EXPECT_EQ(Describe(speicher, 0).max, 3);
  } else {
    EXPECT_EQ(Describe(speicher, 0).max, 1);  // layout 1-1-1
  }
  EXPECT_EQ(Describe(speicher, 0).kind, 125);
  if (Values_FindIdByName("Anlage_Wf2_Type") != 0) {
    for (int k = 1; k <= 16; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "Anlage_Wf%d_Type", k);
      Values_SetRawById(Id(name), k == 2 || k == 5 || k == 9 ? 6 : 0);  // slot 9 lies beyond 7
    }
    // Slot k sets bit k - 1: slot 2 gives 0x02 and slot 5 gives 0x10, together 0x12. Slot 9 has
    // the same type but must not add 0x100.
    EXPECT_EQ(Describe(kessel, 0).max, 0x12);
  } else {
    EXPECT_EQ(Describe(kessel, 0).max, 0);
  }
}

// The emergency temperature of a collector and the maximum temperatures of several functions limit
// each other with a fixed margin. The test adds one partner after another and keeps the earlier
// ones, so the highest one must win.
TEST_F(Choices, CollectorTemperaturePartners) {
  if (Values_FindIdByName("Solar_Kol1_Tnot_C") == 0) GTEST_SKIP() << "no solar values in the model";
  char name[64];
  // Empties the 16 function slots, and the holiday cooling below is switched off too, so that no
  // partner affects the reference minimum.
  for (int n = 1; n <= 16; ++n) {
    std::snprintf(name, sizeof name, "Solar_Wf%d_Type", n);
    Values_SetRawById(Id(name), 0);
  }
  Values_SetRawById(Id("Solar_Urlaubsfunktion_Kuehlung"), 0);
  const ValueId tnotC = Id("Solar_Kol1_Tnot_C");
  const ValueId tnotF = Id("Solar_Kol2_Tnot_F");
  // The minimum without partners. The expected values take the larger of this and the partner's
  // limit, since the value's own minimum may already be higher.
  const int32_t baseMin = Describe(tnotC, 0).min;

  // A heat dump in slot 3 raises the emergency temperature above its maximum.
  Values_SetRawById(Id("Solar_Wf3_Type"), 12);
  // The margin is 100 for Celsius, 1100 to 1200, and 180 for Fahrenheit, 2000 to 2180. The two
  // settings are not conversions of each other, so a mix-up of the units would show.
  Values_SetRawById(Id("Solar_Wf3_Ueberwaerme_TKolMax_C"), 1100);
  Values_SetRawById(Id("Solar_Wf3_Ueberwaerme_TKolMax_F"), 2000);
  ValueInfo info = Describe(tnotC, 0);
  EXPECT_EQ(info.min, std::max(baseMin, 1200));
  // Asks the second collector, so the heat dump must count for both collectors.
  EXPECT_EQ(Describe(tnotF, 0).min, std::max(Describe(tnotF, 0).baseMin, 2180));

  // The readiness function counts only in its variant 2.
  Values_SetRawById(Id("Solar_Wf5_Type"), 8);
  // In variant 1 this 1250 must be ignored and the heat dump's 1200 stays in force. In variant 2
  // it gives 1250 + 100 = 1350 and replaces it.
  Values_SetRawById(Id("Solar_Wf1_Bereitschaft_TKolMax_C"), 1250);
  Values_SetRawById(Id("Solar_Wf1_Bereitschaft_Variante"), 1);
  EXPECT_EQ(Describe(tnotC, 0).min, std::max(baseMin, 1200));
  Values_SetRawById(Id("Solar_Wf1_Bereitschaft_Variante"), 2);
  EXPECT_EQ(Describe(tnotC, 0).min, 1350);

  // The holiday cooling names itself as the source.
  Values_SetRawById(Id("Solar_Urlaubsfunktion_Kuehlung"), 2);
  Values_SetRawById(Id("Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax_C"), 1300);
  info = Describe(tnotC, 0);
  // 1300 + 100 = 1400 now exceeds the 1350 of the readiness function.
  EXPECT_EQ(info.min, 1400);
  EXPECT_EQ(info.minSourceId, 6330);

  // The quick describe skips the partners.
  ValueInfo quick{};
  // A full describe would give 1400 here, so the plain minimum proves that the partners were not
  // looked at.
  quick.flags = VALUE_INFO_QUICK;
  Values_DescribeByIdKeep(tnotC, 0, &quick);
  EXPECT_EQ(quick.min, baseMin);

  // The other way round: the maxima stay below an emergency shutdown collector.
  Values_SetRawById(Id("Solar_Kol1_Tnot_C"), 1300);
  // With Onot at 0 the emergency temperature of 1300 must not limit anything. With 1 the partners'
  // maximum drops to 1300 - 100 = 1200, unless their own maximum is lower.
  Values_SetRawById(Id("Solar_Kol1_Onot"), 0);
  const ValueId dump = Id("Solar_Wf3_Ueberwaerme_TKolMax_C");
  const int32_t dumpMax = Describe(dump, 0).baseMax;
  EXPECT_EQ(Describe(dump, 0).max, dumpMax);
  Values_SetRawById(Id("Solar_Kol1_Onot"), 1);
  EXPECT_EQ(Describe(dump, 0).max, std::min(dumpMax, 1200));
  EXPECT_EQ(Describe(Id("Solar_Wf1_Bereitschaft_TKolMax_C"), 0).max,
            std::min(Describe(Id("Solar_Wf1_Bereitschaft_TKolMax_C"), 0).baseMax, 1200));
  info = Describe(Id("Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax_C"), 0);
  EXPECT_EQ(info.max, std::min(info.baseMax, 1200));
  // The source id is checked only where the collector really is the tighter limit.
  if (info.baseMax > 1200) {
    EXPECT_EQ(info.maxSourceId, 3542);
  }
}

#ifdef VALUES_MODEL_HAS_Wmz
// A total entered in kWh is split into whole GWh and a rest in Wh: 1234567 becomes 1 GWh and
// 234567000 Wh. The split keeps both parts within 32 bits, which 999999999 kWh expressed in Wh
// would exceed. Negative input gives 0.
TEST_F(Choices, HeatMeterCarryOvers) {
  struct Case {
    int32_t kwh;
    uint32_t wh;
    uint32_t gwh;
  } cases[] = {{0, 0, 0}, {1234567, 234567000, 1}, {999999999, 999999000, 999}, {-5, 0, 0}};
  Wmz_TeilA(Wmz_DescriptorOf(3))->Type = 1;  // meter 3 exists, as a heat meter
  WmzTeilB* b = Wmz_TeilB(Wmz_DescriptorOf(3));
  WmzTeilB* other = Wmz_TeilB(Wmz_DescriptorOf(4));
  // A copy of the neighbouring meter, compared at the end to show that the writes to meter 3
  // reached no other index.
  const WmzTeilB untouched = *other;
  const ValueId total = Id("Wmz3_WertUebertrag");
  for (const Case& c : cases) {
    // Cleared in each round, so the lock bit found below comes from this write.
    b->Status = 0;
    StoreRequestLog::Entries().clear();
    Values_SetById(total, c.kwh);
    EXPECT_EQ(b->Wert_Wh, c.wh) << c.kwh;
    EXPECT_EQ(b->Wert_GWh, c.gwh) << c.kwh;
    EXPECT_EQ(b->Status & Wmz_WertUebertragGesperrt_Bit, Wmz_WertUebertragGesperrt_Bit);
    ASSERT_FALSE(StoreRequestLog::Writes().empty());
    EXPECT_EQ(StoreRequestLog::Writes().front().second, 1);  // block B written
  }
  b->Impulszaehler_Status = 0;
  Values_SetById(Id("Wmz3_Impulszaehler_Uebertrag"), 4711);
  // The impulse counter is taken over unchanged, without the split used for the energy total, and
  // sets bit 0 of its own status byte.
  EXPECT_EQ(b->Impulszaehler_Zaehlerstand, 4711u);
  EXPECT_EQ(b->Impulszaehler_Status & 1, 1);
  EXPECT_EQ(std::memcmp(other, &untouched, sizeof untouched), 0);
  // Numbers 0 and 8 lie outside the meters 1 to 7. The result is dereferenced for them as well, so
  // a slot object is expected there, with no stored part attached.
  EXPECT_EQ(Wmz_Get(0)->gespeichert, nullptr);
  EXPECT_EQ(Wmz_Get(8)->gespeichert, nullptr);
  EXPECT_EQ(Wmz_Get(7)->gespeichert, static_cast<void*>(Wmz_TeilB(Wmz_DescriptorOf(7))));
}
#endif

}  // namespace
