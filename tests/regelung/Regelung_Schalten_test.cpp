// Hysteresis, time windows and the value hooks of the digital sensors S19 and S20.
#include "regelung/Regelung_Schalten.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Rules.h"

namespace {

// Checks the two-threshold and time-window decisions against tables of inputs, then the rules that
// tie the two digital sensors together through the value model. The decision functions take
// everything as arguments and answer 2 for on, 1 for off and 0 for no decision, so those tests
// need no setup. The sensor tests share Persistents_BlockA, which the fixture refills before each
// one. They put the partner sensor into a state with raw writes, then either describe a candidate
// choice or make a normal write whose side effect is read back.
TEST(Hysterese, IntegerSwitchesAtTheThresholdsAndMirrors) {
  const struct {
    int32_t value, on, off;
    int result;
  } faelle[] = {
      {50, 50, 40, 2}, {51, 50, 40, 2}, {45, 50, 40, 0}, {49, 50, 40, 0}, {40, 50, 40, 1}, {-5, 50, 40, 1},
      // Mirrored: on at a low value.
      {10, 10, 20, 2}, {9, 10, 20, 2}, {15, 10, 20, 0}, {20, 10, 20, 1},
      // Equal thresholds keep the state.
      {50, 50, 50, 0}, {0, 50, 50, 0},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(Regelung_Hysterese(f.value, f.on, f.off), f.result) << f.value << " " << f.on << " " << f.off;
}

// A threshold counts as reached when the value is less than 0.0001 short of it. With on at 50,
// 49.99995 is 0.00005 short and gives 2, while 49.9995 is 0.0005 short and gives 0.
TEST(Hysterese, FloatHasATolerance) {
  const struct {
    float value, on, off;
    int result;
  } faelle[] = {
      {50.0f, 50.0f, 40.0f, 2},    {49.99995f, 50.0f, 40.0f, 2}, {49.999f, 50.0f, 40.0f, 0},
      {40.00005f, 50.0f, 40.0f, 1}, {40.001f, 50.0f, 40.0f, 0},  {45.0f, 50.0f, 40.0f, 0},
      {49.9995f, 50.0f, 40.0f, 0},  // within a thousandth, not within the tolerance
      {10.00005f, 10.0f, 20.0f, 2}, {19.99995f, 10.0f, 20.0f, 1}, {15.0f, 10.0f, 20.0f, 0},
      // Thresholds closer than the tolerance keep the state.
      {100.0f, 5.0f, 5.00005f, 0},   {-100.0f, 5.0f, 5.00005f, 0},
      // Exactly one tolerance short of either threshold keeps the state, both ways round.
      {50.0f - 0.0001f, 50.0f, 40.0f, 0}, {40.0f + 0.0001f, 50.0f, 40.0f, 0},
      {10.0f + 0.0001f, 10.0f, 20.0f, 0}, {20.0f - 0.0001f, 10.0f, 20.0f, 0},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(Regelung_HystereseFloat(f.value, f.on, f.off), f.result) << f.value << " " << f.on << " " << f.off;
}

TEST(Zeitfenster, WindowsAndMidnight) {
  // Times are minutes since midnight. A start later than the end wraps around: 0 lies inside 1320
  // to 360. The start minute belongs to the window, the end minute does not.
  EXPECT_EQ(Regelung_ZeitfensterStatus(0, 1320, 360), 2);  // 22:00 to 06:00
  EXPECT_EQ(Regelung_ZeitfensterStatus(1320, 1320, 360), 2);
  EXPECT_EQ(Regelung_ZeitfensterStatus(359, 1320, 360), 2);
  EXPECT_EQ(Regelung_ZeitfensterStatus(360, 1320, 360), 1);
  EXPECT_EQ(Regelung_ZeitfensterStatus(720, 1320, 360), 1);
  // Equal start and end give neither on nor off, so such an entry has no say.
  EXPECT_EQ(Regelung_ZeitfensterStatus(600, 600, 600), 0);
  EXPECT_EQ(Regelung_ZeitfensterStatus(480, 480, 1020), 2);
  EXPECT_EQ(Regelung_ZeitfensterStatus(1020, 480, 1020), 1);
  EXPECT_EQ(Regelung_ZeitfensterStatus(479, 480, 1020), 1);

  // Start and end alternate, and the last argument of the calls below counts pairs, not array
  // elements.
  const int16_t fenster[] = {600, 600, 360, 480, 1320, 360};
  // The pairs answer 0, 2 and 1 at minute 400, and the largest wins. At 700 they answer 0, 1 and
  // 1, hence 1; with only the empty first pair, or none, the result is 0.
  EXPECT_EQ(Regelung_ZeitfensterMax(400, fenster, 3), 2);
  EXPECT_EQ(Regelung_ZeitfensterMax(700, fenster, 3), 1);
  EXPECT_EQ(Regelung_ZeitfensterMax(700, fenster, 1), 0);
  EXPECT_EQ(Regelung_ZeitfensterMax(700, fenster, 0), 0);
}

class DigitalSensor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rules read the other sensor's stored values, so leftovers from an earlier test would
    // change the answers.
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, sizeof Persistents_BlockA);
    Persistents_SetStoreRequests(&kRequests);
  }
  void TearDown() override { Persistents_SetStoreRequests(nullptr); }

  static int Nop(PersistentStore*, int, int) { return 0; }
  // The model is given the address of this table, so it has static storage and outlives each test
  // object.
  static constexpr PersistentsStoreRequests kRequests = {Nop, Nop};

  static ValueId Id(const char* name) {
    const ValueId id = Values_FindIdByName(name);
    // ASSERT_NE cannot be used in a function that returns a value, so an unknown name is reported
    // and the test runs on with id 0.
    EXPECT_NE(id, 0) << name;
    return id;
  }
  // Asks about a choice without storing it. The zeroed info makes a choice count as allowed unless
  // the describe marks it.
  static bool Erlaubt(const char* name, int32_t choice) {
    ValueInfo info{};
    Values_DescribeById(Id(name), choice, &info);
    return info.notAllowed == 0;
  }
};

TEST_F(DigitalSensor, TypeChoicesExcludeASecondPressureOrHumiditySensor) {
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_Type"), 2);
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S19_Type", 0));
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S19_Type", 1));
  EXPECT_FALSE(Erlaubt("SensorGrundfosDigital_Regler_S19_Type", 2));
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S19_Type", 3));
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 3);
  EXPECT_FALSE(Erlaubt("SensorGrundfosDigital_Regler_S20_Type", 3));
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S20_Type", 2));
  // Two flow sensors are fine.
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 1);
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S20_Type", 1));
  // The base limits stand.
  ValueInfo info{};
  Values_DescribeById(Id("SensorGrundfosDigital_Regler_S20_Type"), 0, &info);
  // Exclusions show in notAllowed rather than in the limits, because the permitted choices can
  // have gaps: with the partner at 2, they are 0, 1 and 3.
  EXPECT_EQ(info.min, 0);
  EXPECT_EQ(info.max, 3);
}

TEST_F(DigitalSensor, TwoFlowSensorsMustDifferInRange) {
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 1);
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_FlowRange"), 4);
  EXPECT_FALSE(Erlaubt("SensorGrundfosDigital_Regler_S20_FlowRange", 4));
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S20_FlowRange", 3));
  // The other sensor measures something else: every range is free.
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 2);
  EXPECT_TRUE(Erlaubt("SensorGrundfosDigital_Regler_S20_FlowRange", 4));
}

TEST_F(DigitalSensor, ChoosingTheFlowTypeSetsTheFirstRange) {
  // Starting from 5 makes the reset to 1 visible.
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_FlowRange"), 5);
  Values_SetById(Id("SensorGrundfosDigital_Regler_S20_Type"), 1);
  EXPECT_EQ(Values_GetById(Id("SensorGrundfosDigital_Regler_S20_FlowRange")), 1);
  // The partner's range is untouched by the change on S20.
  EXPECT_EQ(Values_GetById(Id("SensorGrundfosDigital_Regler_S19_FlowRange")), 0);
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_FlowRange"), 5);
  Values_SetById(Id("SensorGrundfosDigital_Regler_S19_Type"), 2);
  // Only choosing type 1 resets the range; type 2 leaves the 5 in place.
  EXPECT_EQ(Values_GetById(Id("SensorGrundfosDigital_Regler_S19_FlowRange")), 5);
  Values_SetById(Id("SensorGrundfosDigital_Regler_S19_Type"), 1);
  EXPECT_EQ(Values_GetById(Id("SensorGrundfosDigital_Regler_S19_FlowRange")), 1);
}

// The describe a value reaches: its record's, or, for a value with a rule,
// the template the rule calls first.
ValueDescribeFunction DescribeOf(ValueId id) {
  const ValueRecord* r = Values_FindRecordById(id);
  if (r == nullptr) return nullptr;
  // Relies on every record with this describe having a rule entry, as the result is dereferenced
  // directly.
  if (r->describe == Values_InfoPartnerRule) return Values_FindPartnerRule(id)->base;
  return r->describe;
}

TEST_F(DigitalSensor, HooksServeOnlyTheirFourValues) {
  const char* mit[] = {"SensorGrundfosDigital_Regler_S19_Type", "SensorGrundfosDigital_Regler_S20_Type",
                       "SensorGrundfosDigital_Regler_S19_FlowRange", "SensorGrundfosDigital_Regler_S20_FlowRange"};
  for (const char* name : mit) {
    ASSERT_NE(Values_FindRecordById(Id(name)), nullptr);
    const ValueDescribeFunction d = DescribeOf(Id(name));
    EXPECT_TRUE(d == SensorGrundfosDigital_Type_Info || d == SensorGrundfosDigital_FlowRange_Info) << name;
  }
  int hooks = 0;
  // Counting over the whole value table, together with the four names checked above, proves that
  // no other value uses these hooks.
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    const ValueDescribeFunction d = DescribeOf(Values_GetIdAt(i));
    if (d == SensorGrundfosDigital_Type_Info || d == SensorGrundfosDigital_FlowRange_Info) ++hooks;
  }
  EXPECT_EQ(hooks, 4);
  // The type's describe installs the on-change callback of its own sensor.
  ValueInfo info{};
  // The flags are set before the call, and the callback must be filled in under this one too.
  info.flags = VALUE_INFO_QUICK;
  Values_DescribeById(Id("SensorGrundfosDigital_Regler_S20_Type"), 0, &info);
  EXPECT_EQ(info.onChange, SensorGrundfosDigital_Regler_S20_Type_OnChange);
}

}  // namespace
