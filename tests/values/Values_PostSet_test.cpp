// The post-set hook: unit variants, language, all manual modes, change tracking.
#include "Values_PostSet.h"

#include <gtest/gtest.h>

#include "Persistents_Locks.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "ValuesTestState.h"
#include "anzeige/Anzeige_Hooks.h"

namespace {

// Writes values through Values_SetById and checks what happens beyond the stored number: the
// converted unit variant, the text language, the manual modes of relays and outputs, and the
// request to save. Selectors are put in place with Values_SetRawById, and the write under test
// then goes through Values_SetById. Results are read from the neighbouring ids, the channel
// structs, the application flags and StoreRequestLog. The lock tests hold a slot around the write
// and must release it again, because the release is what lets a delayed save go out.
struct PostSet : ValuesStateFixture {
  static ValueId Id(const char* name) {
    const ValueId id = Values_FindIdByName(name);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  static void Select(ValueId selector, int second) { Values_SetRawById(selector, second); }
  // The two unit variants lie directly behind the value itself: id + 1 holds the first unit, id +
  // 2 the second. A new value can be added to the cases only if its ids follow this layout.
  static std::pair<int32_t, int32_t> Variants(ValueId id) {
    return {Values_GetById(static_cast<ValueId>(id + 1)), Values_GetById(static_cast<ValueId>(id + 2))};
  }
};

// The number counts in the unit the selector names, and the other variant is worked out from it.
// 200 gives 200 * 1.8 + 320 = 680, while an offset has no zero shift: -15 gives -30, and 31 goes
// back to 16. 9999 and -8888 are copied to both variants without conversion.
TEST_F(PostSet, BothUnitVariantsAreWritten) {
  const struct {
    const char* name;
    ValueId selector;
    int second;
    int32_t value;
    std::pair<int32_t, int32_t> expected;
  } cases[] = {
      {"Sensor_Regler_S1_Wert", ValueId_TemperatureHysteresisSelector, 0, 200, {200, 680}},
      {"Sensor_Regler_S1_Wert", ValueId_TemperatureHysteresisSelector, 1, 680, {200, 680}},
      {"Sensor_Regler_S1_Wert", ValueId_TemperatureHysteresisSelector, 0, -400, {-400, -400}},
      {"Sensor_Regler_S1_Wert", ValueId_TemperatureHysteresisSelector, 0, 9999, {9999, 9999}},
      {"Sensor_Regler_S1_Wert", ValueId_TemperatureHysteresisSelector, 1, -8888, {-8888, -8888}},
      {"Sensor_Regler_S1_Offset", ValueId_TemperatureHysteresisSelector, 0, -15, {-15, -30}},
      {"Sensor_Regler_S1_Offset", ValueId_TemperatureHysteresisSelector, 1, 31, {16, 31}},
      {"SensorVolumenstrom_Regler_S13_MaximumWert", ValueId_FlowSelector, 0, 1000, {1000, 264}},
      {"SensorVolumenstrom_Regler_S13_MaximumWert", ValueId_FlowSelector, 1, 264, {999, 264}},
      {"SensorDruck_Regler_S17_MaximumWert", ValueId_PressureSelector, 0, 100, {100, 145}},
      {"SensorDruck_Regler_S17_MaximumWert", ValueId_PressureSelector, 1, 145, {100, 145}},
      {"SensorDruck_Regler_S17_MaximumWert", ValueId_PressureSelector, 0, 9999, {9999, 9999}},
  };
  for (const auto& c : cases) {
    const ValueId id = Id(c.name);
    // The selector has to be in place before the write, since it decides which variant takes
    // c.value as it is and which one is calculated.
    Select(c.selector, c.second);
    Values_SetById(id, c.value);
    EXPECT_EQ(Variants(id), c.expected) << c.name << " = " << c.value;
  }
}

// A number outside the known languages falls back to index 0, as 9 and -1 show.
TEST_F(PostSet, LanguageSelectsTheTextLanguage) {
  const struct {
    int32_t value;
    int32_t index;
  } cases[] = {{1, 1}, {6, 6}, {9, 0}, {-1, 0}, {3, 3}};
  for (const auto& c : cases) {
    Values_SetById(ValueId_Language, c.value);
    EXPECT_EQ(Menu_GetLanguageIndex(), c.index) << c.value;
  }
  // Releasing the application's lock selects the language from the variable again.
  Values_SetRawById(ValueId_Language, 2);
  Persistents_LockStore(1);
  Persistents_LockStore(0);
  // The loop ended on index 3, so the 2 shows that releasing the lock took over the number written
  // raw.
  EXPECT_EQ(Menu_GetLanguageIndex(), 2);
}

TEST_F(PostSet, AllManualModesAtOnce) {
  Values_SetById(ValueId_Relais_Alle_Handbetrieb, 0);
  for (int n = 1; n <= 45; ++n) EXPECT_EQ(Relais_TeilA(Relais_DescriptorOf(n))->Handbetrieb, 0) << n;
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(Ausgang_TeilA(Ausgang_DescriptorOf(n))->Handbetrieb, 0) << n;
  EXPECT_EQ(Values_GetById(ValueId_Relais_Alle_Handbetrieb), 1);  // set back
  EXPECT_FALSE(StoreRequestLog::Writes().empty());                 // block A saved
  // The variable already reads 1 at this point, so this write changes nothing in it and must still
  // switch the relays from 0 to 2.
  Values_SetById(ValueId_Relais_Alle_Handbetrieb, 1);
  for (int n = 1; n <= 45; ++n) EXPECT_EQ(Relais_TeilA(Relais_DescriptorOf(n))->Handbetrieb, 2) << n;
  // Not while a lock slot is held.
  uint8_t handle = 0;
  Persistents_LockSlot(&handle);
  Values_SetById(ValueId_Relais_Alle_Handbetrieb, 0);
  // Relay 1 was left at 2 by the previous step; a 0 here would mean that the write got through in
  // spite of the held slot.
  EXPECT_EQ(Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb, 2);
  Persistents_UnlockSlot(&handle);
}

TEST_F(PostSet, ChangeTrackingMarksTheBlockOfTheVariable) {
  // A value of block A (without a reaction of its own).
  Values_SetById(ValueId_Bedienercode, 5);
  EXPECT_EQ(StoreRequestLog::Writes(), (std::vector<std::pair<int, int>>{{1, 0}}));
  // A RAM value marks nothing.
  StoreRequestLog::Entries().clear();
  Values_SetById(ValueId_Error_AktuelleFehlerMaske, 5);
  // The log was emptied before this write, so an entry found here could not stem from the
  // Bedienercode step.
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
  // The clock values ask for the real-time clock instead.
  Values_SetById(ValueId_Systemzeit, 600);
  EXPECT_TRUE(App_GetFlags() & APP_FLAG_CLOCK_WRITE);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
}

TEST_F(PostSet, SchemaWhileLockedIsOnlyStored) {
  uint8_t handle = 0;
  Persistents_LockSlot(&handle);
  Values_SetById(ValueId_Schema, 12);
  EXPECT_EQ(Values_GetById(ValueId_Schema), 12);
  // The held slot turns the save into a pending flag; releasing the slot below then produces the
  // one write entry.
  EXPECT_TRUE(App_GetFlags() & APP_FLAG_PENDING_A);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
  Persistents_UnlockSlot(&handle);
  EXPECT_EQ(StoreRequestLog::Writes(), (std::vector<std::pair<int, int>>{{1, 0}}));
}

}  // namespace
