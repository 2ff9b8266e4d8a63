/*
 * Checks how values are described for editing and how they are turned into text. Descriptions go
 * into a ValueInfo, filled by kind, by a named template function or from a single template row;
 * the caller sets the digit being edited beforehand, because the step depends on it. Texts are
 * appended to one shared line, which has to be cleared before printing and is read back
 * afterwards. The language and the unit selector byte in the stored block are shared as well, so
 * the fixture puts them back after a test. Some tests go through the describe and print functions
 * of the model's records, and the last one checks the temperature conversion alone.
 */
#include "Values_Templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "Persistents_Blocks.h"
#include "TccUmgebung.h"
#include "Values_Model.h"
#include "Values_Tables.h"
#include "Values_Text.h"
#include "Values_TextTables.h"
#include "anzeige/Anzeige_Hooks.h"
#include "regelung/Regelung_Umgebung.h"

namespace {

// Reads the shared line back as UTF-8. Text from earlier calls may still be in it, so clear the
// line before printing what is to be compared.
std::string Line() {
  char out[128];
  Values_GetLineUtf8(out, sizeof out);
  return out;
}

// Runs one template function on a zeroed ValueInfo, so that whatever is not zero afterwards was
// set by the function or is the digit given here. The value passed is 0.
ValueInfo Describe(void (*fn)(ValueId, int32_t, ValueInfo*), uint32_t digit = 0, ValueId id = 0) {
  ValueInfo info{};
  info.editDigit = digit;
  fn(id, 0, &info);
  return info;
}

class Templates : public ::testing::Test {
 protected:
  // Saves the unit selector without setting it. A test that depends on the units has to write the
  // byte itself.
  void SetUp() override {
    Menu_SetLanguageIndex(0);
    selector = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
    Values_ClearLine();
  }
  // Runs after a failed assertion too, so a test that stops halfway does not leave its language or
  // units to the next one.
  void TearDown() override {
    Menu_SetLanguageIndex(0);
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = selector;
  }
  // Prints a row on its own, without a value of the model, hence the id 0. The line is cleared
  // first, so calls can follow one another.
  std::string Print(const ValueTemplateRow& row, int32_t value, ValueTextMode mode) {
    Values_ClearLine();
    Values_RowText(&row, 0, value, mode);
    return Line();
  }
  uint8_t selector = 0;
};

// Builds a number row with a single form. The raw value is divided by divisor, then its last
// digits are set behind the point as decimals says: 215 with 10 and 0 gives 21, with 1 and 1 it
// gives 21.5. The suffix is printed as it stands, so a space before the unit belongs in it. A
// specialEnum other than 0 names texts that replace the number for certain values.
ValueTemplateRow NumberRow(int32_t divisor, uint8_t decimals, const char* suffix, uint8_t specialEnum = 0) {
  ValueTemplateRow row{};
  row.kind = 130;
  row.textStyle = VALUE_STYLE_NUMBER;
  row.enumNr = specialEnum;
  row.forms[0] = {divisor, decimals, suffix};
  return row;
}

TEST_F(Templates, BaseRuleAndKindsWithStepsOfTheirOwn) {
  ValueInfo info{};
  info.editDigit = 0;
  // Returns 1 when the kind has a template of its own and 0 when it falls back to the general
  // rule, as for 999 below. The info is filled in both cases.
  EXPECT_EQ(Values_BaseInfo(37, &info), 1);
  EXPECT_EQ(info.kind, 37);
  EXPECT_EQ(info.min, 0);
  EXPECT_EQ(info.max, 1);
  EXPECT_EQ(info.baseMax, 1);
  EXPECT_EQ(info.step, 1);
  EXPECT_EQ(info.grid, 1);
  EXPECT_EQ(info.wrap, 0u);
  ASSERT_NE(info.textTable, nullptr);
  // Two texts for a range of 0 to 1, so both values have an entry.
  EXPECT_EQ(static_cast<const TextTable*>(info.textTable)->count, 2);
  info = {};
  info.editDigit = 1;
  Values_BaseInfo(37, &info);
  EXPECT_EQ(info.step, 0) << "digit 1 of a plain kind is not editable";

  // Time of day of the weekly programs: -1 (not set) to 1439, wrapping, digit-wise 60 / 15.
  for (uint32_t digit : {0u, 1u, 2u}) {
    info = {};
    info.editDigit = digit;
    Values_BaseInfo(284, &info);
    EXPECT_EQ(info.min, -1);
    EXPECT_EQ(info.max, 1439);
    EXPECT_EQ(info.wrap, 1u);
    EXPECT_EQ(info.digitwise, 1u);
    EXPECT_EQ(info.grid, 15);
    EXPECT_EQ(info.step, digit == 0 ? 60 : digit == 1 ? 15 : 0);
  }
  // The date steps by digit; kinds of two units name their selector.
  info = {};
  info.editDigit = 1;
  Values_BaseInfo(38, &info);
  EXPECT_EQ(info.step, 100);
  info = {};
  Values_BaseInfo(246, &info);
  EXPECT_EQ(info.unitSelectorId, VALUE_SELECTOR_TEMPERATUR);
  info = {};
  Values_BaseInfo(41, &info);
  EXPECT_EQ(info.unitSelectorId, VALUE_SELECTOR_VOLUMENSTROM);
  // An unknown kind gets the rule with range 0..0 and keeps its code.
  info = {};
  EXPECT_EQ(Values_BaseInfo(999, &info), 0);
  EXPECT_EQ(info.kind, 999);
  EXPECT_EQ(info.max, 0);
}

// Every kind that a value of the model with a variable of its own describes
// by finds its base template
// (the lookup is a binary search over the table: a row out of order is lost),
// and every base template found is whole: a range, limits of its own, a grid
// the steps keep to, no step past its digits, and a text for every value of
// the range where it prints an enumeration.
TEST_F(Templates, EveryKindOfTheModelHasAWholeBaseTemplate) {
  std::set<uint16_t> kinds;
  // Values_Kinds runs parallel to Values_Records, so index i means the same value in both. The set
  // keeps a kind once however many values share it.
  for (uint32_t i = 0; i < Values_Count; ++i)
    if (Values_Records[i].describe == Values_TemplateInfo_ByKind && Values_Records[i].type != 0)
      kinds.insert(Values_Kinds[i]);
  // Without this, an empty set would let the loops below pass without checking anything.
  ASSERT_GE(kinds.size(), 20u) << "the walk over the model found the kinds";
  int enumerated = 0;
  for (uint16_t kind : kinds) {
    for (uint32_t digit : {0u, 1u, 2u, 3u}) {
      ValueInfo info{};
      info.editDigit = digit;
      // Values other than 0 are put in beforehand so that the zeros expected below prove that the
      // call clears them.
      info.minSourceId = 7;
      info.maxSourceId = 9;
      ASSERT_EQ(Values_BaseInfo(kind, &info), 1) << "kind " << kind << " has no base template";
      EXPECT_EQ(info.kind, kind);
      EXPECT_LE(info.min, info.max) << kind;
      EXPECT_EQ(info.baseMin, info.min) << kind;
      EXPECT_EQ(info.baseMax, info.max) << kind;
      EXPECT_EQ(info.minSourceId, 0) << kind;
      EXPECT_EQ(info.maxSourceId, 0) << kind;
      // Has to stop the test, because the remainder taken below would divide by zero with a grid
      // of 0.
      ASSERT_GE(info.grid, 1) << kind;
      if (digit == 0) {
        EXPECT_GE(info.step, 1) << kind;
      }
      if (digit == 3) {
        EXPECT_EQ(info.step, 0) << kind << ": no kind edits a fourth digit";
      }
      // Holds for a digit that cannot be edited as well, since a step of 0 leaves no remainder.
      EXPECT_EQ(info.step % info.grid, 0) << kind << " digit " << digit;
      if (info.digitwise) {
        EXPECT_EQ(info.wrap, 1u) << kind;
      }
      if (info.textTable == nullptr) continue;
      EXPECT_TRUE(Values_KindHasEnumeration(kind)) << kind;
      // The texts do not depend on the digit, so one pass per kind is enough.
      if (digit != 0) continue;
      ++enumerated;
      Values_ClearLine();
      // Starts at 0 even if the range begins lower, so negative values are not looked up as
      // entries. Only the return value counts here, because an empty text is valid too.
      for (int32_t v = std::max(info.min, 0); v <= info.max; ++v)
        EXPECT_EQ(Values_AppendKindEnumText(kind, v), 1u) << "kind " << kind << " value " << v;
    }
  }
  EXPECT_GT(enumerated, 0);
}

TEST_F(Templates, NamedBaseAndQuantityTemplates) {
  // The kind does not identify a template: Values_TemplateInfo_Dauer and
  // Values_TemplateInfo_Uhrzeit are both 247, but only the second reaches 1439 and wraps. A range
  // of 0 to 0, as for Values_TemplateInfo_Zahl, sets no useful limits by itself. The messages
  // below print the maximum next to the kind because 130 occurs many times.
  struct Case {
    void (*fn)(ValueId, int32_t, ValueInfo*);
    uint16_t kind;
    int32_t min, max, step, grid;
    uint32_t wrap, quantityKey;
  } cases[] = {
      {Values_TemplateInfo_Zahl, 130, 0, 0, 1, 1, 0, 0},
      {Values_TemplateInfo_MaskeVoll, 125, 0, 65535, 1, 1, 0, 0},
      {Values_TemplateInfo_Dauer, 247, 0, 0, 60, 60, 0, 0},
      {Values_TemplateInfo_Uhrzeit, 247, 0, 1439, 60, 60, 1, 0},
      {Values_TemplateInfo_Sekunden, 130, 0, 8640000, 1, 1, 0, 0},
      {Values_TemplateInfo_DeaktiviertAktiviert, 3, 0, 2, 1, 1, 0, 0},
      {Values_TemplateInfo_Handbetrieb, 68, 0, 4, 1, 1, 0, 0},
      {Values_TemplateInfo_Temperatur_C, 130, 0, 0, 1, 1, 0, VALUE_QUANTITY_KEY_TEMPERATUR},
      {Values_TemplateInfo_Temperaturdifferenz_R, 130, 0, 0, 1, 1, 0, VALUE_QUANTITY_KEY_TEMPERATURDIFFERENZ},
      {Values_TemplateInfo_Druck_Bar, 130, 0, 0, 10, 10, 0, VALUE_QUANTITY_KEY_DRUCK},
      {Values_TemplateInfo_Volumenstrom, 130, 1, 99999, 1, 1, 0, VALUE_QUANTITY_KEY_VOLUMENSTROM},
      {Values_TemplateInfo_Einstrahlung, 130, 0, 1500, 1, 1, 0, VALUE_QUANTITY_KEY_EINSTRAHLUNG},
      {Values_TemplateInfo_Luftfeuchtigkeit, 130, 0, 100, 1, 1, 0, VALUE_QUANTITY_KEY_LUFTFEUCHTIGKEIT},
      {Values_TemplateInfo_Schalter, 241, 0, 1, 1, 1, 0, VALUE_QUANTITY_KEY_SCHALTER},
      {Values_TemplateInfo_Energie, 130, 0, 999999999, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    ValueInfo info = Describe(c.fn);
    EXPECT_EQ(info.kind, c.kind) << c.kind << " " << c.max;
    EXPECT_EQ(info.min, c.min) << c.kind << " " << c.max;
    EXPECT_EQ(info.max, c.max) << c.kind;
    EXPECT_EQ(info.step, c.step) << c.kind << " " << c.max;
    EXPECT_EQ(info.grid, c.grid) << c.kind << " " << c.max;
    EXPECT_EQ(info.wrap, c.wrap) << c.kind << " " << c.max;
    EXPECT_EQ(info.quantityKey, c.quantityKey) << c.kind << " " << c.max;
  }
}

TEST_F(Templates, RowInfoLayersBaseQuantityRangeAndSteps) {
  // One step per digit, 60 for digit 0 and 1 for digit 1. The row holds only a pointer to the
  // array, so the array must live as long as the row; stepCount tells where it ends, and digit 2
  // therefore gets step 0.
  static const int32_t twoField[] = {60, 1};
  ValueTemplateRow row{};
  row.kind = 247;
  // The flags announce what the row brings itself: range, steps and wrapping. The grid of 1 then
  // replaces the 60 that the named templates of kind 247 use, or single minutes could not be set.
  row.flags = VALUE_ROW_RANGE | VALUE_ROW_STEPS | VALUE_ROW_WRAP;
  row.min = 0;
  row.max = 1439;
  row.steps = twoField;
  row.stepCount = 2;
  row.grid = 1;
  for (uint32_t digit : {0u, 1u, 2u}) {
    ValueInfo info{};
    info.editDigit = digit;
    info.minSourceId = 77;  // a row sets the limits as a base does: the source ids are cleared
    Values_RowInfo(&row, &info);
    EXPECT_EQ(info.kind, 247);
    EXPECT_EQ(info.max, 1439);
    EXPECT_EQ(info.minSourceId, 0);
    EXPECT_EQ(info.step, digit == 0 ? 60 : digit == 1 ? 1 : 0) << digit;
    EXPECT_EQ(info.grid, 1);
    EXPECT_EQ(info.wrap, 1u);
  }
  ValueTemplateRow onOff{};
  onOff.kind = 241;
  onOff.textStyle = VALUE_STYLE_ENUM;
  onOff.enumNr = 7;
  ValueInfo enumInfo{};
  Values_RowInfo(&onOff, &enumInfo);
  // Compares addresses: the info points into the shared table and holds no copy of the texts.
  EXPECT_EQ(enumInfo.textTable, &Texts_Enums[7]);
  // A row of a unit-bearing value through the model: Celsius sensor values are "130 T", -9999..9999.
  const ValueRecord* r = Values_FindRecordById(Sensor_IdOf(1) + 5);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->describe, nullptr);
  ValueInfo info{};
  r->describe(Sensor_IdOf(1) + 5, 0, &info);
  EXPECT_EQ(info.kind, 130);
  EXPECT_EQ(info.min, -9999);
  EXPECT_EQ(info.max, 9999);
  EXPECT_EQ(info.quantityKey, VALUE_QUANTITY_KEY_TEMPERATUR);
}

TEST_F(Templates, ModeRulesOfNumberTexts) {
  // The two bar rows differ in resolution only. For 250 the setting row divides to 25 and prints
  // "2.5 bar", while the measured row keeps 250 and prints "2.50 bar".
  const ValueTemplateRow whole = NumberRow(10, 0, " °C");
  const ValueTemplateRow tenths = NumberRow(1, 1, " °C");
  const ValueTemplateRow barSetting = NumberRow(10, 1, " bar");
  const ValueTemplateRow barMeasured = NumberRow(1, 2, " bar");
  const ValueTemplateRow percent = NumberRow(1, 0, "%");
  const ValueTemplateRow hours = NumberRow(3600, 0, " h");
  // Mode 4 prints the number, 8 the unit, 12 both and 0 nothing. Division drops the fraction
  // toward zero: -5 / 10 prints "0" without a sign, -15 / 10 prints "-1" and 7199 / 3600 prints "1
  // h". With a decimal the sign is kept even when the whole part is 0, as in "-0.5 °C".
  struct Case {
    const ValueTemplateRow* row;
    int32_t value;
    ValueTextMode mode;
    const char* text;
  } cases[] = {
      {&whole, 215, 12, "21 °C"},      {&whole, 215, 4, "21"},         {&whole, 215, 8, " °C"},
      {&whole, 215, 0, ""},            {&tenths, 215, 12, "21.5 °C"},  {&tenths, -5, 12, "-0.5 °C"},
      {&whole, -5, 4, "0"},            {&whole, -15, 4, "-1"},         {&tenths, 9999, 4, "999.9"},
      {&tenths, -9999, 4, "-999.9"},   {&barSetting, 250, 12, "2.5 bar"}, {&barMeasured, 250, 12, "2.50 bar"},
      {&percent, 30, 12, "30%"},       {&hours, 7199, 12, "1 h"},
  };
  for (const auto& c : cases) EXPECT_EQ(Print(*c.row, c.value, c.mode), c.text) << c.value << " mode " << c.mode;
}

TEST_F(Templates, EnumerationsPrintInEveryModeAndNothingOutsideTheirEntries) {
  ValueTemplateRow row{};
  row.textStyle = VALUE_STYLE_ENUM;
  row.enumNr = 7;
  // Unlike a number, an enumeration text is not split into number and unit, so it prints in full
  // even in mode 0.
  for (ValueTextMode mode : {0u, 4u, 8u, 12u}) EXPECT_EQ(Print(row, 1, mode), "Ein") << mode;
  EXPECT_EQ(Print(row, 2, 12), "");
  Values_ClearLine();
  // Enumeration 7 ends at entry 1. The return value 0 tells the caller that there was no text, and
  // the line stays empty.
  EXPECT_EQ(Values_AppendEnumText(7, 2), 0u);
  EXPECT_EQ(Values_AppendKindEnumText(37, 2), 0u);
  EXPECT_EQ(Line(), "");
  // An enumeration number out of range and a kind without an enumeration are both answered with 0.
  EXPECT_EQ(Values_AppendEnumText(99, 0), 0u);
  EXPECT_EQ(Values_AppendKindEnumText(130, 0), 0u);
  // Empty entries print nothing visible but count as valid.
  EXPECT_EQ(Values_AppendKindEnumText(33, 3), 1u);
  EXPECT_EQ(Values_AppendKindEnumText(244, 12), 1u);
  EXPECT_EQ(Line(), "");
  Menu_SetLanguageIndex(1);
  Values_ClearLine();
  EXPECT_EQ(Values_AppendKindEnumText(73, 21), 1u);
  EXPECT_EQ(Line(), "Emerg. off HC");
  // A language index out of range reads as German.
  Menu_SetLanguageIndex(9);
  EXPECT_EQ(Values_GetLanguageIndex(), 0);
}

TEST_F(Templates, SpecialEnumerationFirstThenTheNumber) {
  // The texts of the special enumeration come first, and a value without an entry there prints as
  // a number. A special text replaces the unit too: -1 gives "--" and not "-- d", while 12 gives
  // "12 d".
  const ValueTemplateRow priority = NumberRow(1, 0, nullptr, 8);
  const ValueTemplateRow days = NumberRow(1, 0, " d", 44);
  EXPECT_EQ(Print(priority, 0, 12), "-");
  EXPECT_EQ(Print(priority, 3, 12), "3");
  EXPECT_EQ(Print(days, -1, 12), "--");
  EXPECT_EQ(Print(days, 12, 12), "12 d");
}

TEST_F(Templates, HoursMinutesAndTheTimeNotSet) {
  ValueTemplateRow row{};
  row.textStyle = VALUE_STYLE_HOURS_MINUTES;
  // 75 minutes are one hour and 15 minutes, both padded to two digits. The text counts as the
  // number part, so mode 8 prints nothing.
  EXPECT_EQ(Print(row, 75, 12), "01:15");
  EXPECT_EQ(Print(row, 75, 8), "");
  EXPECT_EQ(Print(row, -1, 4), "--:--");
}

TEST_F(Templates, UnitSelectorChoosesTheForm) {
  ValueTemplateRow row{};
  row.textStyle = VALUE_STYLE_BY_UNIT;
  // Names bit 1 of the selector byte, the mask 0x02. 0x01 leaves it clear and gives the first
  // form, 0x03 sets it and gives the second; bit 0 has no influence on this row.
  row.unitBit = 1;
  row.forms[0] = {10, 0, " °C"};
  row.forms[1] = {10, 0, " °F"};
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = 0x01;
  EXPECT_EQ(Print(row, 215, 12), "21 °C");
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = 0x03;
  EXPECT_EQ(Print(row, 700, 12), "70 °F");
  // An unassigned value prints dashes without a unit, and nothing at all when only the unit is
  // asked for.
  EXPECT_EQ(Print(row, static_cast<int32_t>(VALUE_UNASSIGNED), 12), "---");
  EXPECT_EQ(Print(row, static_cast<int32_t>(VALUE_UNASSIGNED), 8), "");
}

TEST_F(Templates, BitMaskTexts) {
  ValueTemplateRow collector{};
  collector.textStyle = VALUE_STYLE_MASK_COLLECTOR;
  ValueTemplateRow store = collector;
  store.textStyle = VALUE_STYLE_MASK_STORE;
  ValueTemplateRow circuit = collector;
  circuit.textStyle = VALUE_STYLE_MASK_CIRCUIT;
  // Bit 0 is number 1. Two neighbours are listed, three or more become a range: 3 gives "1,2" and
  // 7 gives "1-3". 0x5B has bits 0, 1, 3, 4 and 6 set, hence "1,2,4,5,7". With 16 in the mode only
  // the lowest number prints, followed by "+" if more bits are set, so 6 gives "2+" and 4 gives
  // "3".
  struct Case {
    int32_t value;
    ValueTextMode mode;
    const char* text;
  } cases[] = {
      {0, 12, "-"},    {1, 12, "1"},     {3, 12, "1,2"},         {5, 12, "1,3"},        {7, 12, "1-3"},
      {6, 28, "2+"},   {4, 28, "3"},     {0x5B, 12, "1,2,4,5,7"}, {0x7F, 12, "1-7"},     {-2, 12, "???"},
      // The edit form alone, as the bit rows of a mask's edit print each bit; the unit alone prints nothing.
      {1, 16, "1"},    {4, 16, "3"},     {6, 16, "2+"},          {5, 8, ""},
      // Wider than any mask: runs as usual, flagged at the end; a single bit prints once.
      {128, 12, "8???"}, {0x380, 12, "8-10???"},
  };
  for (const auto& c : cases) EXPECT_EQ(Print(store, c.value, c.mode), c.text) << c.value;
  // For -1 the row prints its heading, with a space at the end for whatever follows. The style
  // picks the word and the language its translation.
  EXPECT_EQ(Print(collector, -1, 12), "Kollektor ");
  EXPECT_EQ(Print(store, -1, 12), "Speicher ");
  Menu_SetLanguageIndex(1);
  EXPECT_EQ(Print(circuit, -1, 12), "HC ");
  EXPECT_EQ(Print(store, -1, 12), "Store ");
}

TEST_F(Templates, ModelValuesDescribeAndPrintThroughTheirTemplates) {
  // A value with only a kind: the base template of the kind.
  const ValueRecord* r = Values_FindRecordById(ValueId_AutoSommerWinterzeit);
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->print, nullptr);
  Values_ClearLine();
  r->print(ValueId_AutoSommerWinterzeit, 1, 12);
  EXPECT_EQ(Line(), "Ja");
  // Language in its own name, whatever the language.
  r = Values_FindRecordById(ValueId_Language);
  // Language 5 is set to show that the name of language 2 does not follow it.
  Menu_SetLanguageIndex(5);
  Values_ClearLine();
  r->print(ValueId_Language, 2, 12);
  EXPECT_EQ(Line(), "Français");
  // A group value describes as its kind with range 0..0 and prints nothing.
  r = Values_FindRecordById(static_cast<ValueId>(Sensor_IdOf(1)));
  ASSERT_NE(r, nullptr);
  ValueInfo info{};
  r->describe(static_cast<ValueId>(Sensor_IdOf(1)), 0, &info);
  EXPECT_EQ(info.kind, 150);
  EXPECT_EQ(info.max, 0);
  Values_ClearLine();
  r->print(static_cast<ValueId>(Sensor_IdOf(1)), 5, 12);
  EXPECT_EQ(Line(), "");
}

// Needs no fixture, since the unit comes from its own Umgebung and not from the stored selector.
TEST(ValuesUnits, SplitTemperatureCF) {
  Umgebung env{};
  // Start at 1, so an output the call fails to write would not match.
  uint16_t c = 1, f = 1;
  env.temperaturEinheit = 1;
  Regelung_SplitTemperatureCF(&env, 1000, &c, &f);
  // Exactly converted, 100.0 °F would be 377.8 tenths of a degree Celsius. The expected 375 is
  // coarser, so a more exact formula would fail here. The Fahrenheit side keeps the input
  // unchanged.
  EXPECT_EQ(c, 375);
  EXPECT_EQ(f, 1000);
  env.temperaturEinheit = 0;
  Regelung_SplitTemperatureCF(&env, 200, &c, &f);
  EXPECT_EQ(c, 200);
  // 200 * 9 / 5 + 320 = 680, in tenths of a degree.
  EXPECT_EQ(f, 680);
  // The Fahrenheit output may be null. A negative result arrives in an unsigned 16-bit variable,
  // so a reader has to cast it back to int16_t to get -400.
  Regelung_SplitTemperatureCF(&env, -400, &c, nullptr);
  EXPECT_EQ(static_cast<int16_t>(c), -400);
}

}  // namespace
