// The hand-written prints reached through the model: real values of every
// kind that prints specially, printed by id as the menus, the bus and the
// host do, and the kind rule that names their print functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "ValuesTestState.h"
#include "anzeige/Anzeige_Hooks.h"
#include "menu/Menu_Edit.h"

namespace {

// Prints model values by id and compares the UTF-8 line with the expected text. A case row gives
// name, number, language and text; ExpectAll switches the language and calls Text, which looks up
// the id, prints and reads the line buffer back. The fixture first fixes the state the texts
// depend on: language, edit position and the unit-selector byte. Tests whose text also depends on
// other values, such as an actuator's relay or a meter's counters, must set those before printing.
// The last test calls no print function but compares the function pointers in the model's records.
constexpr int32_t kNone = static_cast<int32_t>(VALUE_UNASSIGNED);

class Prints : public ValuesStateFixture {
 protected:
  // The base fixture runs first and the three settings follow, so they are what the test body
  // finds. The expected texts rely on them: index 0 gives the German words, and a selector byte of
  // 0 gives first units such as °C.
  void SetUp() override {
    ValuesStateFixture::SetUp();
    Menu_SetLanguageIndex(0);
    Menu_SetEditPosition(-1);
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = 0;
  }
  // TearDown also runs after a failed assertion has ended a test early, so a language set in the
  // middle of a table does not leak into the next test.
  void TearDown() override {
    Menu_SetLanguageIndex(0);
    ValuesStateFixture::TearDown();
  }
  // A function that returns a value cannot use the ASSERT macros, so an unknown name is reported
  // here and the caller carries on with id 0.
  static ValueId Id(const char* name) {
    ValueId id = Values_FindIdByName(name);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  // Mode 12 prints number and unit together. The heat meter test also uses the halves: 4 gives the
  // bare number, 8 just the unit with its leading space.
  static std::string Text(const char* name, int32_t value, ValueTextMode mode = 12) {
    Values_AppendTextById(Id(name), value, mode);
    char out[64];
    Values_GetLineUtf8(out, sizeof out);
    return out;
  }
  // ASSERT_NE leaves this helper but not the calling test. A relay or output number of 0 means
  // that the actuator has none, and the printed text then leaves that part out.
  static void SetAktor(int n, int relay, int output) {
    AktorTeilA* a = Aktor_TeilA(Aktor_DescriptorOf(n));
    ASSERT_NE(a, nullptr);
    a->RelaisNr = static_cast<int8_t>(relay);
    a->AusgangNr = static_cast<int8_t>(output);
  }
  // Type 7 makes a sensor an impulse input: sensor 13 then prints "IMP1" instead of an S number,
  // and the impulse counter's sensor choice accepts it.
  static void SetSensorType(int n, int type) { Sensor_TeilA(Sensor_DescriptorOf(n))->Type = static_cast<int8_t>(type); }
};

struct Case {
  const char* name;
  int32_t value;
  int language;
  const char* text;
};

// Text is a protected static member of the fixture, so the tests hand it over as a pointer; this
// free function could not name it itself. The language is set before each print because the words
// are picked while printing.
void ExpectAll(const Case* cases, size_t count, std::string (*text)(const char*, int32_t, ValueTextMode)) {
  for (size_t i = 0; i < count; ++i) {
    Menu_SetLanguageIndex(cases[i].language);
    EXPECT_EQ(text(cases[i].name, cases[i].value, 12), cases[i].text) << cases[i].name << " = " << cases[i].value;
  }
  Menu_SetLanguageIndex(0);
}

TEST_F(Prints, ChannelNumbersOfEveryChannelKind) {
  // Has to come before the table: the row with value 13 prints "IMP1" only with this type.
  SetSensorType(13, 7);
  // The numbers run on across the devices: relay 16 is the second relay of module 1, sensor 24 the
  // third sensor of module 1, and 40 and 41 are demand relays 1 and 2. The references carry their
  // sort in the high byte: 0x0103 is relay 3, 0x0202 is output 2 and prints "B". 0 prints "-".
  const Case cases[] = {
      {"Anlage_Wf1_Sensor1_Nr", 3, 0, "S3"},                          // temperature sensor (183)
      {"Solar_VorlaufSensor_Nr", 13, 0, "IMP1"},                      // impulse type on sensor 13
      {"Sensor_Regler_S5_Nr", 5, 0, "S5"},                            // a sensor's own number (computed)
      {"Heizung_Wf1_Sensor1_Nr", 52, 0, "HK1"},                       // heating kinds (155)
      {"Heizung_Wf1_Sensor1_Nr", 53, 2, "CC2"},
      {"Heizung_Heizkreis1_Aktiviert_SensorSchalter_Nr", 24, 0, "M1-S3"},  // switch inputs (186)
      {"Wmz1_Impulszaehler_Sensor1_Nr", 0, 0, "-"},                   // impulse counter (191)
      {"Relais_Regler_R3_Nr", 3, 0, "R3"},                            // relay numbers (146)
      {"Aktor5_RelaisNr", 16, 0, "M1-R2"},
      {"Heizung_RelaisAnforderung1_Relais1_Nr", 40, 0, "Anf.1"},     // demand relays (143)
      {"Solar_Wf1_Bezugsrelais1_Nr", 41, 1, "Dem.2"},
      {"AktorAuswahl_AnforderungNr", 41, 0, "Anf.2"},                 // (144)
      {"Ausgang_Regler_A2_Nr", 2, 0, "B"},                            // output numbers (34)
      {"Heizung_RelaisAnforderung1_Ausgang1_Nr", 4, 0, "D"},          // (33)
      {"Aktor1_AusgangNr", 0, 0, "-"},
      {"Anlage_Wf1_Bezugsrelais1_Nr", 0x0103, 0, "R3"},               // relay-or-output references (147)
      {"Anlage_Wf2_Funktionsblock_Bezugsrelais2_Nr", 0x0202, 0, "B"},
      {"Solar_Wf2_Bezugsaktor1_Nr", 0, 0, "-"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

TEST_F(Prints, ActuatorNumbersShowTheirRelayAndOutput) {
  // The four actuators cover the combinations: relay and output print "R3;B", relay alone "R5",
  // output alone "A", neither "-". Actuator number 0 prints "-" as well.
  SetAktor(7, 3, 2);
  SetAktor(8, 5, 0);
  SetAktor(9, 0, 1);
  SetAktor(10, 0, 0);
  const Case cases[] = {
      {"Solar_Relais1_Nr", 7, 0, "R3;B"},  {"Anlage_Wf1_Relais1_Nr", 8, 0, "R5"},
      {"Heizung_Heizkreis1_Relais1_Nr", 9, 0, "A"}, {"Heizung_Wf1_Relais1_Nr", 10, 0, "-"},
      {"Solar_Wf1_Relais1_Nr", 0, 0, "-"}, {"Solar_Wf1_Zwillingspumpe_Status_BereitschaftsAktor_Nr", 8, 0, "R5"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

TEST_F(Prints, FunctionNamesSortedListsAndGroupObjects) {
  // The second byte is the number printed behind the name, the low byte picks the name: 0x20C is
  // the second heat dump. The low byte counts differently per list, so a twin pump is 0x10 as a
  // relay function but 0x0B among the solar functions. 0xFF has no name and prints as eight hex
  // digits. A group object adds its group above: 6 << 16 with 0x300 gives "HC 3".
  const Case cases[] = {
      {"Relais_Regler_R1_AktorFunktion", 0x310, 0, "Zwillingspumpe 3"},
      {"Relais_Regler_R1_AktorFunktion", 0xFF, 0, "000000FF"},
      {"Solar_VorlaufSensor_Funktion", 62, 1, "HD HC"},
      {"Solar_SortierteWf1_Name", 0x20C, 1, "Heat dump 2"},
      {"Solar_Wf3_Name", 0x30B, 1, "Twin pump 3"},
      {"Anlage_SortierteWf1_Name", 0x305, 1, "Heat exchange 3"},
      {"Heizung_SortierteWf1_Name", 0x201, 1, "Th. Disinfection 2"},
      {"Heizung_RelaisAnforderung1_Name", 0x101, 1, "Demand 1"},
      {"Wmz_SortierterWmz1_Name", 0x101, 1, "HQM 1"},
      {"Heizung_RelaisAnforderung1_Quelle1_GruppeObjektName", (6 << 16) | 0x300, 1, "HC 3"},
      {"Heizung_RelaisAnforderung1_Quelle1_GruppeObjektName", 0, 1, "-"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

TEST_F(Prints, LiveValuesAndRelayStates) {
  // Numbers below zero are states, and their meaning depends on the kind: in StatusOderWert -3 to
  // -6 are the manual modes, in ZustandOderWert -1 is off and -2 is on. From zero up the number is
  // a percentage, and kNone prints "---".
  const Case cases[] = {
      {"Solar_Relais1_Wert", 55, 0, "55%"},
      {"Solar_Relais1_Wert", kNone, 0, "---"},
      {"Solar_Wf1_Bypass_Relais1_Zustand", 1, 1, "On"},
      {"Solar_Wf1_SensorSchalter1_Wert", 0, 0, "Aus"},
      {"Solar_Wf1_SensorSchalter1_Wert", kNone, 0, "---"},
      {"Heizung_Heizkreis1_Relais1_StatusOderWert", -3, 0, "Hand Aus"},
      {"Heizung_Heizkreis1_Relais1_StatusOderWert", -4, 0, "Hand Min."},
      {"Heizung_Heizkreis1_Relais1_StatusOderWert", -5, 0, "Hand Max."},
      {"Heizung_Heizkreis1_Relais1_StatusOderWert", -6, 1, "Man. on"},
      {"Heizung_Heizkreis1_Relais1_StatusOderWert", kNone, 0, "---"},
      {"Anlage_Wf1_Relais1_ZustandOderWert", -1, 1, "Off"},
      {"Anlage_Wf1_Relais1_ZustandOderWert", 70, 0, "70%"},
      {"Anlage_Wf1_Relais1_ZustandOderWert", kNone, 0, "---"},
      {"Solar_Wf1_Bypass_Relais1_Zustand", kNone, 0, "---"},
      {"Heizung_Heizkreis1_Relais1_StatusOderWert", 40, 0, "40%"},
      {"Anlage_Wf1_Relais1_ZustandOderWert", -2, 0, "Ein"},
      {"Anlage_Wf1_Bezugsrelais1_ZustandOderWert", kNone, 0, "---"},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitWert", kNone, 0, "---"},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitWert", 61, 0, "61%"},
      // A live number without a channel prints "---", not the marker's digits.
      {"Solar_Wf1_KtBypass_SensorEinstrahlung_Wert", kNone, 0, "---"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

// The channels' own states print the status words the measurement and the
// relays write (6 deactivated, 7 OK, 8 error, 9 a module on the bus, 5 by
// hand on); the irradiation offset and the digital sensor's raw words print
// in their own units, "--" while there is none.
TEST_F(Prints, ChannelStatesAndRawReadings) {
  // The digital sensor's words count in hundredths, so 4550 prints as 45.50. A missing reading is
  // -1 here and prints two dashes, unlike the three dashes that kNone gives.
  const Case cases[] = {
      {"Relais_Regler_R1_Status", 5, 0, "Hand Ein"},
      {"Relais_Modul1_R5_Status", 4, 1, "Man. max."},
      {"Relais_Virtuell_R1_Status", 10, 0, "Aktiv"},
      {"Ausgang_Regler_A2_Status", 2, 0, "Hand Aus"},
      {"Sensor_Virtuell_Fv1_Status", 6, 0, "Deaktiviert"},
      {"Sensor_Virtuell_Hk7_Status", 7, 0, "OK"},
      {"SensorVolumenstrom_Regler_S13_Status", 8, 1, "Error"},
      {"SensorDruck_Regler_S20_Status", 7, 0, "OK"},
      {"SensorBetriebsartenschalter_Modul2_S3_Status", 6, 5, "Ei käytössä"},
      {"SensorBetriebsartenschalter_Virtuell_Fv7_Status", 8, 0, "Fehler"},
      {"SensorLuftfeuchtigkeit_Regler_S18_Status", 9, 0, "Inaktiv"},
      {"Modul3_Status", 9, 0, "Inaktiv"},
      {"SensorEinstrahlung_Regler_S16_Offset", -1, 0, "--"},
      {"SensorEinstrahlung_Regler_S16_Offset", 1234, 0, "1234"},
      {"SensorGrundfosDigital_Regler_S19_Wert1", 4550, 0, "45.50 °C"},
      {"SensorGrundfosDigital_Regler_S19_Wert1", -1, 0, "--"},
      {"SensorGrundfosDigital_Regler_S20_Wert2", 250, 0, "2.50"},
      {"SensorGrundfosDigital_Regler_S20_Wert2", -1, 0, "--"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

// The display values are printed with 0 because their text comes from the counters set here, not
// from the number passed in.
TEST_F(Prints, HeatMeterDisplaysReadTheirCounters) {
  Values_SetRawById(Id("Wmz1_Volumen_L"), 999999);
  Values_SetRawById(Id("Wmz1_Wert_Wh"), 999999999);
  Values_SetRawById(Id("Wmz1_Wert_GWh"), 0);
  Values_SetRawById(Id("Wmz2_WertHeute_Wh"), 0);
  Values_SetRawById(Id("Wmz2_WertHeute_GWh"), 1);
  Values_SetRawById(Id("Wmz3_AlternativAnzeigeEinheit"), 1);
  EXPECT_EQ(Text("Wmz1_Volumen_Anzeige", 0), "999 999 l");
  // 999999999 Wh is cut off after two decimals; rounding would give 1 000 000.00 kWh.
  EXPECT_EQ(Text("Wmz1_Wert_Anzeige", 0), "999 999.99 kWh");
  // The GWh counter holds 1 and the Wh counter 0; with whole GWh present the display moves from
  // kWh to MWh.
  EXPECT_EQ(Text("Wmz2_WertHeute_Anzeige", 0), "1 000.00 MWh");
  EXPECT_EQ(Text("Wmz1_Wert_Anzeige", 0, 8), " kWh");
  // The factor is stored with seven decimals: 12345678 stands for 1.2345678.
  EXPECT_EQ(Text("Wmz1_AlternativAnzeigeFaktor", 12345678, 4), "1.2345678");
  Menu_SetLanguageIndex(1);
  EXPECT_EQ(Text("Wmz3_AlternativWert", 250), "250 Oil");
  // Carry-over values are padded with zeros to nine digits.
  EXPECT_EQ(Text("Wmz1_WertUebertrag", 12345), "000012345 kWh");
  EXPECT_EQ(Text("Wmz1_Impulszaehler_Uebertrag", 42), "000000042");
}

TEST_F(Prints, DatesDurationsAndCountdowns) {
  // Dates count seconds from 01.01.2001: 441806460 is 5113 full days, which is 01.01.2015.
  // Durations differ in their unit: dtRestzeit holds seconds (90000 is 1 d, 1 h), dtUeberwachung
  // hours (26 is 1d 2h) and dtDauer minutes (12345 is 205:45). In the countdown a started minute
  // counts in full, so 61 seconds show 0:02.
  const Case cases[] = {
      {"Systemdatum", 441806460, 0, "01.01.2015"},
      {"Wmz1_LokaleZeit", 441806460, 0, "01.01.2015"},
      {"Heizung_Wf1_ThDesinfektion_Status_Ereignis_Datum", 0, 0, "01.01.2001"},
      {"Heizung_Estrichtrocknung_dtRestzeit", 90000, 0, "1 d, 1 h"},
      {"Heizung_Estrichtrocknung_dtRestzeit", 3660, 0, "01:01"},
      {"Heizung_Estrichtrocknung_dtRestzeit", 0, 0, "-"},
      {"Heizung_Wf2_ThDesinfektion_Status_AbbruchTimer", 86400, 0, "1 d, 0 h"},
      {"Heizung_Wf2_ThDesinfektion_dtUeberwachung", 26, 0, "1d 2h"},
      {"Solar_Wf1_Roehrenkollektor_Status_ProgressCountdown", 61, 0, "0:02"},
      {"Anlage_Wf1_Funktionsblock_Status_Mindestausschaltzeit_dtCountdown", 7200, 0, "2:00"},
      // A duration of more than 99 hours keeps every hour digit.
      {"Heizung_Wf1_ThBwErwaermung_Status_dtDauer", 12345, 0, "205:45"},
      {"Heizung_Wf1_ThBwErwaermung_Status_dtDauer", 65, 0, "01:05"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

TEST_F(Prints, FixedFormatsSystemNumberAndTheBlockedPair) {
  // The blocked pair is printed from two other values: the reference 0x0103 gives R3, and actuator
  // 8 leads to relay 5. In the printed number bit 0 stands for the first and bit 1 for the second,
  // so 3 gives "R3,R5".
  SetAktor(8, 5, 0);
  Values_SetRawById(Id("Solar_Wf2_Bezugsaktor1_Nr"), 0x0103);
  Values_SetRawById(Id("Solar_Wf2_Relais1_Nr"), 8);
  // The codes are padded to four digits. The system number packs three parts in decimal: 20305
  // splits into 2, 03 and 05 and prints "2-3-5".
  const Case cases[] = {
      {"Bedienercode", 7, 0, "0007"},
      {"Schema", 211, 0, "0211"},
      {"Solar_Funktionskontrolle_Kurzschluss_Basis_Fehlercode", 42, 0, "0042"},
      {"Solar_Funktionskontrolle_CodeZuSenden", 1234, 0, "1234"},
      {"Softwareversion", 0, 0, "2.08"},
      {"Solar_SystemId", 20305, 0, "2-3-5"},
      {"Solar_Wf2_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt", 1, 0, "R3"},
      {"Solar_Wf2_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt", 2, 0, "R5"},
      {"Solar_Wf2_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt", 3, 0, "R3,R5"},
      {"Solar_Wf2_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt", 0, 1, "No"},
  };
  ExpectAll(cases, std::size(cases), Text);
}

TEST_F(Prints, HandWrittenDescribesOfDatesSystemNumberAndImpulseSensor) {
  ValueInfo info{};
  Values_DescribeById(Id("Systemdatum"), 0, &info);
  EXPECT_EQ(info.kind, 38);
  EXPECT_EQ(info.max, 1609459199);
  Values_DescribeById(Id("Heizung_WfX_ThDesinfektion_ErfolgreichZeitstempel"), 0, &info);
  EXPECT_EQ(info.max, 1609459199);
  Values_DescribeById(Id("Solar_SystemId"), 10101, &info);
  EXPECT_EQ(info.kind, 217);
  EXPECT_EQ(info.notAllowed, 0);
  SetSensorType(14, 7);
  SetSensorType(15, 3);
  const ValueId impulse = Id("Wmz2_Impulszaehler_Sensor1_Nr");
  // 0 for no sensor and sensor 14 with type 7 may be chosen; 15 has another type and 5 was never
  // made an impulse input.
  const struct {
    int32_t value;
    uint8_t notAllowed;
  } sensors[] = {{0, 0}, {14, 0}, {15, 1}, {5, 1}};
  for (const auto& c : sensors) {
    Values_DescribeById(impulse, c.value, &info);
    EXPECT_EQ(info.kind, 191);
    // Unsuitable sensors are refused one by one through notAllowed, so the limits must not shrink.
    EXPECT_EQ(info.max, 65) << "the row's range stays";
    EXPECT_EQ(info.notAllowed, c.notAllowed) << c.value;
  }
}

// Every value of a kind that prints specially names that kind's print: the
// rule of the generator reaches all of them, not only the sampled ones.
TEST_F(Prints, EveryValueOfASpecialKindNamesItsPrint) {
  using PrintFn = void (*)(ValueId, int32_t, ValueTextMode);
  // Each row pairs a kind with the print function its records must name. The number behind it is a
  // lower bound: without it, a kind that had vanished from the model would pass with no value
  // compared.
  const struct {
    uint16_t kind;
    PrintFn print;
    int atLeast;
  } kinds[] = {
      {183, Values_PrintSensorNr, 300},         {155, Values_PrintSensorNr, 23},
      {187, Values_PrintSensorNr, 70},          {192, Values_PrintSensorNr, 80},
      {186, Values_PrintSensorNr, 60},          {146, Values_PrintRelaisNr, 140},
      {143, Values_PrintRelaisNr, 20},          {34, Values_PrintAusgangNr, 100},
      {147, Values_PrintRelaisOderAusgang, 112}, {8, Values_TemplateText_AktorNr, 250},
      {5, Values_PrintAktorFunktion, 450},      {171, Values_PrintSensorFunktion, 500},
      {16, Values_PrintSortierteAnlageWf, 44},  {229, Values_PrintSortierteSolarWf, 64},
      {114, Values_PrintSortierteHeizungWf, 36}, {111, Values_PrintSortierteRelaisFunktion, 6},
      {273, Values_PrintSortierterWmz, 16},     {67, Values_PrintGruppenObjekt, 46},
      {11, Values_TemplateText_ZustandOderStriche, 30}, {188, Values_PrintEinAusLive, 60},
      {10, Values_TemplateText_WertOderStriche, 15},   {9, Values_TemplateText_StatusOderWert, 14},
      {12, Values_TemplateText_ZustandOderWert, 32},   {148, Values_PrintRelaisZustand, 16},
      {40, Values_PrintWmzEnergieAnzeige, 28},  {248, Values_PrintWmzVolumenAnzeige, 28},
      {38, Values_PrintDatum, 70},              {236, Values_PrintGesperrtPaar, 16},
  };
  for (const auto& k : kinds) {
    int n = 0;
    // Starts at 1 because id 0 stands for "not found". The upper end is fixed, so it has to grow
    // when the model gets higher ids.
    for (uint32_t id = 1; id <= 19105; ++id) {
      const ValueRecord* r = Values_FindRecordById(static_cast<ValueId>(id));
      // Unused ids, groups and redirects are left out of both the comparison and the count.
      if (r == nullptr || r->type == VALUE_TYPE_GROUP || r->type == VALUE_TYPE_REDIRECT) continue;
      if (Values_GetModelKind(static_cast<ValueId>(id)) != k.kind) continue;
      EXPECT_EQ(r->print, k.print) << Values_GetName(static_cast<ValueId>(id)) << " of kind " << k.kind;
      ++n;
    }
    EXPECT_GE(n, k.atLeast) << "values of kind " << k.kind;
  }
}

}  // namespace
