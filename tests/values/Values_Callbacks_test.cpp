/*
 * Runs print and range callbacks with fixed inputs and compares the line they build, or the
 * ValueInfo they fill, with the expected result. The print callbacks return nothing and append to
 * one shared line, which is cleared before and read back after each call. Their output also
 * depends on global state: the language, the edit position, the types of sensors 13 to 15 and the
 * unit selector. A test sets the state it depends on before it prints, and the fixture resets or
 * restores it afterwards.
 */
#include "Values_Callbacks.h"

#include <gtest/gtest.h>

#include <string>

#include "Persistents_Blocks.h"
#include "Values_Model.h"
#include "Values_Templates.h"
#include "Values_Text.h"
#include "menu/Menu_Edit.h"
#include "anzeige/Anzeige_Hooks.h"

namespace {

using PrintFn = void (*)(ValueId, int32_t, ValueTextMode);

class Callbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    Menu_SetLanguageIndex(0);
    Menu_SetEditPosition(-1);
    // The selector and the sensor types are only saved, not preset, so a test that depends on them
    // has to set them itself. Language and edit position start from fixed values instead.
    selector = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
    for (int n : {13, 14, 15}) types[n - 13] = Sensor_TeilA(Sensor_DescriptorOf(n))->Type;
  }
  void TearDown() override {
    Menu_SetLanguageIndex(0);
    Menu_SetEditPosition(-1);
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = selector;
    for (int n : {13, 14, 15}) Sensor_TeilA(Sensor_DescriptorOf(n))->Type = types[n - 13];
  }
  // The mode works as bits: 4 prints the number, 8 the unit, the default 12 both, and 28 adds the
  // edit form, where parts not yet reached appear as question marks. Without the clear, the text
  // of the previous call would stay in front.
  static std::string Print(PrintFn fn, int32_t value, ValueTextMode mode = 12, ValueId id = 0) {
    Values_ClearLine();
    fn(id, value, mode);
    char out[128];
    Values_GetLineUtf8(out, sizeof out);
    return out;
  }
  static void SetType(int sensor, int type) { Sensor_TeilA(Sensor_DescriptorOf(sensor))->Type = static_cast<int8_t>(type); }
  static void SetSelector(uint8_t bits) { Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = bits; }
  uint8_t selector = 0;
  int8_t types[3] = {};
};

struct PrintCase {
  int32_t value;
  const char* text;
};

TEST_F(Callbacks, SensorNumbers) {
  SetType(13, 3);
  SetType(14, 3);
  SetType(15, 3);
  // Modules take six sensor numbers each from 22 on: 33 is 11 places further, 11 / 6 = 1 and 11 %
  // 6 = 5, which gives M2-S6. Numbers outside the named ranges, such as 66 and -1, print as they
  // are.
  const PrintCase cases[] = {
      {0, "-"},      {5, "S5"},       {12, "S12"},     {13, "S9"},      {14, "S14"},      {15, "S15"},
      {16, "KT27"},  {17, "Ga1"},     {18, "Ga2"},     {19, "Gd1"},     {20, "Gd2"},      {21, "TV1"},
      {22, "M1-S1"}, {33, "M2-S6"},   {34, "M3-S1"},   {51, "M5-S6"},   {52, "HK1"},      {58, "HK7"},
      {59, "FV1"},   {65, "FV7"},     {66, "66"},      {1000, "1000"},  {-1, "-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Print(Values_PrintSensorNr, c.value), c.text) << c.value;
  // The same three numbers change their names with the sensor type alone: IMP for type 7, and DIG
  // for 15 with type 8.
  SetType(13, 7);
  SetType(14, 7);
  SetType(15, 7);
  EXPECT_EQ(Print(Values_PrintSensorNr, 13), "IMP1");
  EXPECT_EQ(Print(Values_PrintSensorNr, 14), "IMP2");
  EXPECT_EQ(Print(Values_PrintSensorNr, 15), "IMP3");
  SetType(15, 8);
  EXPECT_EQ(Print(Values_PrintSensorNr, 15), "DIG");
  Menu_SetLanguageIndex(2);
  EXPECT_EQ(Print(Values_PrintSensorNr, 53), "CC2");
  Menu_SetLanguageIndex(1);
  EXPECT_EQ(Print(Values_PrintSensorNr, 53), "HC2");
  EXPECT_EQ(Print(Values_PrintSensorNr, 53, 8), "") << "unit alone: nothing";
}

TEST_F(Callbacks, RelayOutputAndReferenceNumbers) {
  // Modules take five relay numbers each from 15 on: 39 is 24 places further, 24 / 5 = 4 and 24 %
  // 5 = 4, which gives M5-R5.
  const PrintCase relays[] = {{0, "-"},      {1, "R1"},   {14, "R14"}, {15, "M1-R1"}, {19, "M1-R5"}, {20, "M2-R1"},
                              {39, "M5-R5"}, {40, "Anf.1"}, {41, "Anf.2"}, {42, "42"},   {45, "45"},    {99, "99"}};
  for (const auto& c : relays) EXPECT_EQ(Print(Values_PrintRelaisNr, c.value), c.text) << c.value;
  Menu_SetLanguageIndex(1);
  EXPECT_EQ(Print(Values_PrintRelaisNr, 40), "Dem.1");
  const PrintCase outputs[] = {{0, "-"}, {1, "A"}, {2, "B"}, {4, "D"}, {5, "5"}};
  for (const auto& c : outputs) EXPECT_EQ(Print(Values_PrintAusgangNr, c.value), c.text) << c.value;
  // The second byte picks the kind, 1 for a relay and 2 for an output, and the low byte is the
  // number. A plain 5 without a kind counts as a relay.
  const PrintCase refs[] = {{0x103, "R3"}, {0x202, "B"}, {5, "R5"}, {0x300, "-"}, {0, "-"}};
  for (const auto& c : refs) EXPECT_EQ(Print(Values_PrintRelaisOderAusgang, c.value), c.text) << c.value;
}

TEST_F(Callbacks, ImpulseCounterSensorAllowsOnlyImpulseInputs) {
  SetType(13, 7);
  SetType(14, 3);
  struct {
    int32_t value;
    int notAllowed;
  } cases[] = {{0, 0}, {13, 0}, {14, 1}, {5, 1}, {15, 0}};
  // Has to come before the loop, because the check depends on the current type. 14 is refused for
  // its type 3, while 0, which stands for no sensor, stays allowed.
  SetType(15, 7);
  for (const auto& c : cases) {
    ValueInfo info{};
    Values_InfoImpulszaehlerSensorNr(0, c.value, &info);
    EXPECT_EQ(info.notAllowed, c.notAllowed) << c.value;
  }
}

TEST_F(Callbacks, FunctionNamesAndGroupObjects) {
  // The low byte is the function and the next byte the number behind its name: 0x310 is function
  // 0x10 = 16 with number 3. A function without a name falls back to the whole value as eight hex
  // digits.
  EXPECT_EQ(Print(Values_PrintAktorFunktion, 16), "Zwillingspumpe");
  EXPECT_EQ(Print(Values_PrintAktorFunktion, 0x310), "Zwillingspumpe 3");
  EXPECT_EQ(Print(Values_PrintAktorFunktion, 0xFF), "000000FF");
  EXPECT_EQ(Print(Values_PrintAktorFunktion, 0x1FF), "000001FF");
  Menu_SetLanguageIndex(1);
  EXPECT_EQ(Print(Values_PrintSensorFunktion, 62), "HD HC");
  EXPECT_EQ(Print(Values_PrintSortierteSolarWf, 0x20C), "Heat dump 2");
  EXPECT_EQ(Print(Values_PrintSortierterWmz, 0x101), "HQM 1");
  EXPECT_EQ(Print(Values_PrintGruppenObjekt, 0), "-");
  // The bits from 16 up choose the kind of object, and the lower 16 are split as above: 0x201 is
  // function 1 with number 2. An unknown kind prints question marks.
  EXPECT_EQ(Print(Values_PrintGruppenObjekt, (5 << 16) | 0x201), "Th. Disinfection 2");
  EXPECT_EQ(Print(Values_PrintGruppenObjekt, (6 << 16) | 0x300), "HC 3");
  EXPECT_EQ(Print(Values_PrintGruppenObjekt, (7 << 16) | 1), "???");
}

TEST_F(Callbacks, LiveValuesAndRelayStates) {
  const int32_t none = static_cast<int32_t>(VALUE_UNASSIGNED);
  // Negative values are state codes and values from zero up are percentages, so 0 prints 0% and
  // not Aus. The unassigned value must not be taken for either.
  const PrintCase states[] = {{-1, "Aus"}, {-2, "Ein"}, {-3, "Aus"}, {-4, "Min."}, {-5, "Max."},
                              {-6, "Ein"}, {0, "0%"},   {40, "40%"}, {none, "---"}};
  for (const auto& c : states) EXPECT_EQ(Print(Values_PrintRelaisZustand, c.value), c.text) << c.value;
  EXPECT_EQ(Print(Values_PrintEinAusLive, 1, 0), "Ein");
  EXPECT_EQ(Print(Values_PrintEinAusLive, none), "---");
  EXPECT_EQ(Print(Values_PrintProzentLive, 55, 4), "55");
}

TEST_F(Callbacks, ActuatorValuesOfTheBlockFunctions) {
  const int32_t none = static_cast<int32_t>(VALUE_UNASSIGNED);
  struct Case {
    void (*print)(ValueId, int32_t, ValueTextMode);
    int32_t value;
    const char* text;
  };
  // The same number reads differently by callback: 0 is Aus for ZustandOderStriche but 0% for
  // ZustandOderWert, and -1 is Frei for StatusOderWert but Aus for ZustandOderWert.
  const Case cases[] = {
      {Values_TemplateText_WertOderStriche, 55, "55%"},      {Values_TemplateText_WertOderStriche, none, "---"},
      {Values_TemplateText_StatusOderWert, -1, "Frei"},      {Values_TemplateText_StatusOderWert, -3, "Hand Aus"},
      {Values_TemplateText_StatusOderWert, -6, "Hand Ein"},  {Values_TemplateText_StatusOderWert, -11, "Aktiv"},
      {Values_TemplateText_StatusOderWert, 55, "55%"},       {Values_TemplateText_StatusOderWert, none, "---"},
      {Values_TemplateText_ZustandOderStriche, 0, "Aus"},    {Values_TemplateText_ZustandOderStriche, 1, "Ein"},
      {Values_TemplateText_ZustandOderStriche, none, "---"}, {Values_TemplateText_ZustandOderWert, -1, "Aus"},
      {Values_TemplateText_ZustandOderWert, -2, "Ein"},      {Values_TemplateText_ZustandOderWert, 0, "0%"},
      {Values_TemplateText_ZustandOderWert, 100, "100%"},    {Values_TemplateText_ZustandOderWert, none, "---"},
  };
  for (const Case& c : cases) EXPECT_EQ(Print(c.print, c.value), c.text) << c.value;
}

TEST_F(Callbacks, HeatMeterDisplays) {
  // The energy total comes in two parts, watt hours and whole gigawatt hours, so it cannot go
  // through Print, whose callbacks take a single value.
  auto energy = [](uint32_t wh, uint32_t gwh, ValueTextMode mode = 12) {
    Values_ClearLine();
    Values_AppendWmzEnergie(wh, gwh, mode);
    char out[128];
    Values_GetLineUtf8(out, sizeof out);
    return std::string(out);
  };
  auto volume = [](uint32_t litres, ValueTextMode mode = 12) {
    Values_ClearLine();
    Values_AppendWmzVolumen(litres, mode);
    char out[128];
    Values_GetLineUtf8(out, sizeof out);
    return std::string(out);
  };
  SetSelector(0x01);
  // Digits after the second decimal are cut, not rounded: 999 999.999 kWh stays below a million
  // and keeps its unit.
  EXPECT_EQ(energy(999999999, 0), "999 999.99 kWh");
  EXPECT_EQ(energy(0, 1), "1 000.00 MWh");
  EXPECT_EQ(energy(0, 1000), "1 000.00 GWh");
  EXPECT_EQ(energy(12345, 0, 4), "12.34");
  EXPECT_EQ(energy(12345, 0, 8), " kWh");
  SetSelector(0x11);
  // 293.071 kWh are about one million BTU, so the M in MBTU counts thousands.
  EXPECT_EQ(energy(293071, 0), "1 000.00 MBTU");
  SetSelector(0x01);
  EXPECT_EQ(volume(999999), "999 999 l");
  EXPECT_EQ(volume(1234567), "1 234.56 m³");
  SetSelector(0x05);
  // 378541 l / 3.785411784 is about 99 999.95 gal, and the fraction is dropped.
  EXPECT_EQ(volume(378541), "99 999 gal");
  // Gallon totals from a million on are thousands of gallons, not cubic metres.
  EXPECT_EQ(volume(5000000), "1 320.86 kgal");
  EXPECT_EQ(Print(Values_PrintKwhZaehler, 12345), "000012345 kWh");
  // The factor is stored as an integer with seven decimals: 12345678 / 10 000 000 = 1.2345678.
  EXPECT_EQ(Print(Values_PrintWmzFaktor, 12345678, 4), "1.2345678");
}

TEST_F(Callbacks, DatesAndDurations) {
  // Counted in seconds from the start of 2001, the value is 5113 days plus 12:01 hours, which
  // falls on 1 January 2015. The time of day is not printed.
  EXPECT_EQ(Print(Values_PrintDatum, 441806460), "01.01.2015");
  Menu_SetEditPosition(0);
  // The year is edited first, then the month, then the day, so position 0 hides day and month and
  // position 1 hides only the day.
  EXPECT_EQ(Print(Values_PrintDatum, 441806460, 28), "??.??.2015");
  Menu_SetEditPosition(1);
  EXPECT_EQ(Print(Values_PrintDatum, 441806460, 28), "??.01.2015");
  EXPECT_EQ(Print(Values_PrintDatum, 441806460, 12), "01.01.2015") << "not in edit form";
  ValueInfo info{};
  Values_InfoDatum(0, 0, &info);
  EXPECT_EQ(info.kind, 38);
  EXPECT_EQ(info.max, 1609459199);
  EXPECT_EQ(info.step, 10000);

  // A remainder rounds up to the smallest unit shown: one second over a day already counts as a
  // full hour, and 61 seconds as two minutes.
  const PrintCase durations[] = {{90000, "1 d, 1 h"}, {86400, "1 d, 0 h"}, {86401, "1 d, 1 h"},
                                 {3600, "01:00"},     {61, "00:02"},      {0, "-"},   {-5, "-"}};
  for (const auto& c : durations) EXPECT_EQ(Print(Values_PrintDauerSekunden, c.value), c.text) << c.value;
  EXPECT_EQ(Print(Values_PrintCountdownMinuten, 61), "0:02");
  EXPECT_EQ(Print(Values_PrintCountdownMinuten, 7200), "2:00");
  EXPECT_EQ(Print(Values_PrintStundenTage, 26), "1d 2h");
  // These inputs are seconds, while Values_PrintStundenTage above takes hours.
  const PrintCase daysHours[] = {{90000, "1d 1h"}, {3600, "0d 1h"}, {59, "00:59"}, {0, "-"}};
  for (const auto& c : daysHours) EXPECT_EQ(Print(Values_PrintDauerTageStunden, c.value), c.text) << c.value;
}

TEST_F(Callbacks, SolarSystemNumber) {
  // The number is a * 10000 + b * 100 + c, so 20305 is 2-3-5. With a = 0 it prints as a single 0,
  // even for 999.
  const PrintCase prints[] = {{10101, "1-1-1"}, {20305, "2-3-5"}, {1, "0"}, {999, "0"}};
  for (const auto& c : prints) EXPECT_EQ(Print(Values_PrintSolarSystemId, c.value), c.text) << c.value;
  Menu_SetEditPosition(0);
  EXPECT_EQ(Print(Values_PrintSolarSystemId, 20305, 28), "2-?-?");
  Menu_SetEditPosition(1);
  EXPECT_EQ(Print(Values_PrintSolarSystemId, 20305, 28), "2-3-?");
  // The step is the weight of the edited digit, 10000, 100 or 1, and becomes 0 where min equals
  // max. For b the range spans every c, so 10100 to 10499 means b up to 4. A gap inside a range
  // does not narrow it: 20303 lies between min and max and is refused through notAllowed.
  struct Case {
    int32_t value;
    uint32_t digit;
    int32_t min, max, step, notAllowed;
  } cases[] = {
      {10101, 0, 0, 39999, 10000, 0},   // a runs up to the largest a of the layouts
      {10101, 1, 10100, 10499, 100, 0}, // b within the rows of a = 1
      {10101, 2, 10101, 10101, 0, 0},   // one variant only
      {20303, 2, 20301, 20305, 1, 1},   // 2-3-3 has no layout
      {20304, 2, 20301, 20305, 1, 0},
      {1, 1, 1, 1, 0, 0},               // no solar system: 0-0-1 only
      {50101, 1, 0, 0, 0, 1},           // no layout with a = 5
      {1010101, 1, 10100, 10499, 100, 1}, // digits above the six read as 1-1-1
  };
  for (const auto& c : cases) {
    ValueInfo info{};
    // This field is an input of the callback, so it has to be set before the call; the fields
    // checked below are its results.
    info.editDigit = c.digit;
    Values_InfoSolarSystemId(0, c.value, &info);
    EXPECT_EQ(info.kind, 217);
    EXPECT_EQ(info.min, c.min) << c.value << " digit " << c.digit;
    EXPECT_EQ(info.max, c.max) << c.value << " digit " << c.digit;
    EXPECT_EQ(info.step, c.step) << c.value << " digit " << c.digit;
    EXPECT_EQ(info.notAllowed, c.notAllowed) << c.value << " digit " << c.digit;
  }
}

TEST_F(Callbacks, FixedFormats) {
  // Shorter numbers are padded with leading zeros to four digits.
  EXPECT_EQ(Print(Values_PrintVierstellig, 7), "0007");
  EXPECT_EQ(Print(Values_PrintVierstellig, 1234), "1234");
  EXPECT_EQ(Print(Values_PrintSoftwareversion, 0), "2.08");
}

}  // namespace
