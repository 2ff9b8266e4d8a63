// The checked write, describe, print and the live values.
#include <gtest/gtest.h>

#include <string>

#include "Persistents_Locks.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "ValuesTestState.h"

namespace {

struct CallbackLog {
  static inline int calls = 0;
  static inline int32_t oldValue = 0;
  static inline int32_t newValue = 0;
  static void OnChange(ValueId, const ValueRecord*, int32_t o, int32_t n) {
    ++calls;
    oldValue = o;
    newValue = n;
  }
  static inline uint32_t describedFlags = 0;
  static inline int32_t describedValue = -1;
  static void Describe(ValueId, int32_t value, ValueInfo* info) {
    describedFlags = info->flags;
    describedValue = value;
    info->onChange = OnChange;
    info->kind = 130;
    info->min = 0;
    info->max = 10;
  }
};

std::string Line() {
  char text[128];
  Values_GetLineUtf8(text, sizeof text);
  return text;
}

struct ValuesSet : ValuesStateFixture {
  int16_t variable = 0;
  ValueRecord Rec(uint16_t flags) {
    ValueRecord r{};
    r.storage.variable = &variable;
    r.type = VALUE_TYPE_I16;
    r.flags = flags;
    r.describe = CallbackLog::Describe;
    return r;
  }
  void SetUp() override {
    ValuesStateFixture::SetUp();
    CallbackLog::calls = 0;
  }
};

TEST_F(ValuesSet, ChangeHandlingRunsTheInstalledCallbackWithOldAndNewValue) {
  ValueRecord r = Rec(VALUE_FLAG_CHANGE_HANDLING);
  variable = 4;
  Values_Set(3000, &r, 40000);  // no clamping: outside the limits and outside 16 bits
  EXPECT_EQ(variable, -25536);
  EXPECT_EQ(CallbackLog::calls, 1);
  EXPECT_EQ(CallbackLog::oldValue, 4);
  EXPECT_EQ(CallbackLog::newValue, 40000);
  // Described quickly with value 0, not with the new value.
  EXPECT_EQ(CallbackLog::describedFlags, VALUE_INFO_QUICK);
  EXPECT_EQ(CallbackLog::describedValue, 0);
}

TEST_F(ValuesSet, WithoutChangeHandlingNoCallbackButStillThePostSetHook) {
  ValueRecord r = Rec(0);
  Values_Set(ValueId_Systemzeit, &r, 7);
  EXPECT_EQ(variable, 7);
  EXPECT_EQ(CallbackLog::calls, 0);
  // The hook ran: the clock value asks for the real-time clock to be written.
  EXPECT_TRUE(App_GetFlags() & APP_FLAG_CLOCK_WRITE);
  App_ClearFlags(APP_FLAG_CLOCK_WRITE);
  Values_Set(ValueId_Systemdatum, nullptr, 7);  // also for a write that stores nothing
  EXPECT_TRUE(App_GetFlags() & APP_FLAG_CLOCK_WRITE);
}

TEST_F(ValuesSet, DescribeCleanKeepsOnlyTheEditDigit) {
  ValueInfo info{};
  info.editDigit = 2;
  info.notAllowed = 5;
  info.minSourceId = 9;
  info.textTable = &info;
  Values_DescribeClean(1, nullptr, 0, &info, 1);
  EXPECT_EQ(info.editDigit, 2u);
  EXPECT_EQ(info.notAllowed, 0);
  EXPECT_EQ(info.minSourceId, 0);
  EXPECT_EQ(info.textTable, nullptr);
  // Keep form: a value without describe leaves the info as it is.
  info.max = 77;
  Values_DescribeByIdKeep(static_cast<ValueId>(Modul_IdOf(1) + 3), 0, &info);
  EXPECT_EQ(info.max, 77);
}

void PrintAbc(ValueId, int32_t, ValueTextMode) { Values_AppendUtf8("abc"); }

TEST_F(ValuesSet, PrintEmptiesTheLineUnlessAppending) {
  ValueRecord r{};
  r.print = PrintAbc;
  Values_ClearLine();
  Values_AppendUtf8("x");
  Values_AppendText(1, &r, 0, 12, 1);
  EXPECT_EQ(Line(), "abc");
  Values_AppendText(1, &r, 0, 13, 1);
  EXPECT_EQ(Line(), "abcabc");
  for (int i = 0; i < 20; ++i) Values_AppendText(1, &r, 0, 13, 1);
  EXPECT_EQ(Values_GetLineLength(), 31);
  // No print function, or no record: nothing is appended.
  Values_AppendTextById(static_cast<ValueId>(Modul_IdOf(1) + 3), 3, 12);
  EXPECT_EQ(Line(), "");
  Values_AppendText(1, nullptr, 0, 12, 1);
  EXPECT_EQ(Line(), "");
}

TEST_F(ValuesSet, ReadsOfValuesWithoutANumber) {
  EXPECT_EQ(Values_GetById(static_cast<ValueId>(Relais_IdOf(1))), 0);  // group node
  EXPECT_EQ(Values_GetById(1), 0);                                     // not in the model
  EXPECT_EQ(Values_GetById(ValueId_Softwareversion), 0);               // computed without a source
}

TEST_F(ValuesSet, RedirectsAreFollowedByTheUnitSelector) {
  const ValueId wert = Values_FindIdByName("Sensor_Regler_S1_Wert");
  Values_SetRawById(wert + 1, 215);
  Values_SetRawById(wert + 2, 707);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
  EXPECT_EQ(Values_GetById(wert), 215);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  EXPECT_EQ(Values_GetById(wert), 707);
  // The raw write never follows.
  Values_SetRawById(wert, 1);
  EXPECT_EQ(Values_GetById(wert), 707);
}

TEST_F(ValuesSet, ChannelNumberValuesReadTheirOwnChannel) {
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Relais_Regler_R3_Nr")), 3);
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Sensor_Modul1_S2_Nr")), 23);
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Ausgang_Regler_A4_Nr")), 4);
}

// A sensor temperature whose channel number sits two ids below it: the
// partner is Language (54), so the live value is id 56.
void DescribeSensorTemperature(ValueId, int32_t, ValueInfo* info) { info->kind = 184; }

TEST_F(ValuesSet, LiveSensorTemperatureFromThePartnersChannel) {
  ValueRecord live{};
  live.describe = DescribeSensorTemperature;
  SensorTeilRam* s2 = Sensor_TeilRam(Sensor_DescriptorOf(2));
  s2->Wert_C = 215;
  s2->Wert_F = 707;
  Values_SetRawById(ValueId_Language, 2);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
  EXPECT_EQ(Values_GetRaw(56, &live, 1), 215);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  EXPECT_EQ(Values_GetRaw(56, &live, 1), 707);
  // No channel assigned: the unassigned mark.
  Values_SetRawById(ValueId_Language, 0);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetRaw(56, &live, 1)), VALUE_UNASSIGNED);
  // While a settings lock is held no channel is read.
  Values_SetRawById(ValueId_Language, 2);
  uint8_t handle = 0;
  ASSERT_EQ(Persistents_LockSlot(&handle), 0);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetRaw(56, &live, 1)), VALUE_UNASSIGNED);
  Persistents_UnlockSlot(&handle);
  EXPECT_EQ(Values_GetRaw(56, &live, 1), 707);
}

void DescribeActuatorState(ValueId, int32_t, ValueInfo* info) { info->kind = 9; }

TEST_F(ValuesSet, LiveActuatorStateShowsManualModesAsCodes) {
  ValueRecord live{};
  live.describe = DescribeActuatorState;
  // Partner 4 of id 58 is Language: actuator 1 on relay 3.
  Values_SetRawById(ValueId_Language, 1);
  AktorTeilA* aktor = Aktor_TeilA(Aktor_DescriptorOf(1));
  aktor->RelaisNr = 3;
  aktor->AusgangNr = 0;
  RelaisTeilA* relais = Relais_TeilA(Relais_DescriptorOf(3));
  Relais_TeilRam(Relais_DescriptorOf(3))->Wert = 55;
  const struct {
    int8_t mode;
    int32_t expected;
  } cases[] = {{0, -3}, {1, -4}, {2, 55}, {3, -5}, {4, -6}};
  for (const auto& c : cases) {
    relais->Handbetrieb = c.mode;
    EXPECT_EQ(Values_GetRaw(58, &live, 1), c.expected) << int(c.mode);
  }
  Values_SetRawById(ValueId_Language, 0);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetRaw(58, &live, 1)), VALUE_UNASSIGNED);
}

// A reference relay's row reads the relay or signal output it names: a switching
// relay on or off, a speed-controlled one and a signal output in percent, never
// the relay's status code; without a reference the row shows none.
TEST_F(ValuesSet, LiveReferenceStateReadsTheRelayOrOutputItNames) {
  const ValueId ref = Values_FindIdByName("Anlage_Wf1_Bezugsrelais1_Nr");
  const ValueId state = Values_FindIdByName("Anlage_Wf1_Bezugsrelais1_ZustandOderWert");
  RelaisTeilA* relais = Relais_TeilA(Relais_DescriptorOf(1));
  RelaisTeilRam* relaisLive = Relais_TeilRam(Relais_DescriptorOf(1));
  relaisLive->Status = 10;
  Ausgang_TeilRam(Ausgang_DescriptorOf(2))->Wert = 35;
  const struct {
    uint16_t ref;
    uint8_t options;
    int8_t value;
    int32_t expected;
    const char* text;
  } cases[] = {
      {0x101, 0, 100, -2, "Ein"},
      {0x101, 0, 0, -1, "Aus"},
      {0x001, 0, 100, -2, "Ein"},
      {0x101, Relais_ODrehzahl_Bit, 60, 60, "60%"},
      {0x202, 0, 0, 35, "35%"},
  };
  Values_SetRawById(ValueId_Language, 0);
  for (const auto& c : cases) {
    Values_SetRawById(ref, c.ref);
    relais->Optionen = c.options;
    relaisLive->Wert = c.value;
    EXPECT_EQ(Values_GetById(state), c.expected) << c.text;
    Values_ClearLine();
    Values_AppendTextById(state, Values_GetById(state), VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT);
    EXPECT_EQ(Line(), c.text);
  }
  Values_SetRawById(ref, 0);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetById(state)), VALUE_UNASSIGNED);
}

// Every value without a variable has a source (or is one of the constants
// without one): reading and printing any of them never ends in the fatal
// report, whether a settings lock is held or not.
TEST_F(ValuesSet, EveryComputedValueOfTheModelReadsAndPrints) {
  int computed = 0;
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    const ValueId id = Values_GetIdAt(i);
    const ValueRecord* r = Values_FindRecordById(id);
    if (r->type != VALUE_TYPE_COMPUTED) continue;
    ++computed;
    Values_AppendTextById(id, Values_GetById(id), VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT);
  }
  EXPECT_GT(computed, 800);
  uint8_t handle = 0;
  ASSERT_EQ(Persistents_LockSlot(&handle), 0);
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    const ValueId id = Values_GetIdAt(i);
    if (Values_FindRecordById(id)->type == VALUE_TYPE_COMPUTED) Values_GetById(id);
  }
  Persistents_UnlockSlot(&handle);
}

}  // namespace
