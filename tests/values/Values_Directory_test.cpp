/*
 * Checks that ids, names, storage keys and records of the value directory lead to the same value,
 * whichever one a search starts from. Known pairs pin single ids, and walks over the count and the
 * id at each position extend the checks to the whole model. Other tests pin the record types, the
 * set of values with change handling and the choice of the unit variant. Only the redirect test
 * writes shared data, the unit selector byte in block A, and it puts the old byte back at its end.
 */
#include "Values_Directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Tvm_Util.h"
#include "Values_Model.h"

namespace {

// A pair that is searched in both directions. Module channels follow the controller's own in the
// same numbering: Sensor_Modul2_S3 is the ninth module sensor at six per module, so its Celsius
// value is 915 + 17 * 8 + 5 = 1056.
struct NamedId {
  const char* name;
  ValueId id;
};

// Every fixed (name, id) pair of the global values and
// the channel families, directly or through the formulas of the channel tables.
const NamedId kGivenIds[] = {
    {"WsuMenu_Ueberschrift", 2},
    {"Language", 54},
    {"Systemdatum", 57},
    {"Systemzeit", 58},
    {"EinheitenSelector", 59},
    {"TemperatureHysteresisSelector", 60},
    {"FlowSelector", 61},
    {"PressureSelector", 62},
    {"PowerSelector", 64},
    {"InbetriebnahmeAbgeschlossen", 68},
    {"Softwareversion", 72},
    {"Error_AktuelleFehlerMaske", 73},
    {"Error_AktuelleWarnungsMaske", 74},
    {"Schema", 86},
    {"Modul1", 190},
    {"Modul5", 214},
    {"Sensor_Regler_S1", 220},
    {"Sensor_Regler_S1_Nr", 221},
    {"Sensor_Regler_S1_Wert", 224},
    {"Sensor_Regler_S1_Wert_C", 225},
    {"Sensor_Regler_S2_Wert_C", 242},
    {"Sensor_Regler_S8_Wert_C", 344},
    {"Sensor_Regler_S13_Wert_C", 429},
    {"Sensor_Regler_S19_Wert_C", 531},
    {"Sensor_Regler_S20_Wert_C", 548},
    {"Sensor_Regler_S21", 560},
    {"SensorVolumenstrom_Regler_S13", 577},
    {"SensorVolumenstrom_Regler_S13_Wert_LpH", 582},
    {"SensorVolumenstrom_Regler_S14", 590},
    {"SensorVolumenstrom_Regler_S15", 603},
    {"SensorVolumenstrom_Regler_S17", 616},
    {"SensorVolumenstrom_Regler_S19_Wert_LpH", 647},
    {"SensorVolumenstrom_Regler_S20_Wert_LpH", 660},
    {"SensorVolumenstrom_Regler_S21", 668},
    {"SensorEinstrahlung_Regler_S16", 681},
    {"SensorEinstrahlung_Regler_S16_Wert", 682},
    {"SensorDruck_Regler_S17", 686},
    {"SensorDruck_Regler_S19_Wert_Bar", 711},
    {"SensorDruck_Regler_S20_Wert_Bar", 722},
    {"SensorVolumenstromImpuls_Regler_S13", 730},
    {"SensorVolumenstromImpuls_Regler_S14", 732},
    {"SensorVolumenstromImpuls_Regler_S15", 734},
    {"SensorGrundfosAnalog_Regler_S17", 736},
    {"SensorGrundfosAnalog_Regler_S18", 742},
    {"SensorGrundfosDigital_Regler_S19", 748},
    {"SensorGrundfosDigital_Regler_S19_Type", 749},
    {"SensorGrundfosDigital_Regler_S20", 753},
    {"SensorGrundfosDigital_Regler_S20_Type", 754},
    {"SensorTurbovane_Regler_S21", 758},
    {"SensorSchalter_Regler_S1", 760},
    {"SensorBetriebsartenschalter_Regler_S1", 820},
    {"SensorLuftfeuchtigkeit_Regler_S17", 895},
    {"SensorLuftfeuchtigkeit_Regler_S19_Wert", 907},
    {"SensorLuftfeuchtigkeit_Regler_S20_Wert", 912},
    {"Sensor_Modul1_S1", 915},
    {"Sensor_Modul1_S1_Wert_C", 920},
    {"Sensor_Modul2_S3_Wert_C", 1056},
    {"Sensor_Modul5_S6_Wert_C", 1413},
    {"SensorSchalter_Modul1_S1", 1425},
    {"SensorBetriebsartenschalter_Modul1_S1", 1545},
    {"Sensor_Virtuell_Hk1", 1695},
    {"Sensor_Virtuell_Fv1", 1814},
    {"SensorBetriebsartenschalter_Virtuell_Fv1", 1933},
    {"Relais_Regler_R1", 1968},
    {"Relais_Regler_R1_Nr", 1969},
    {"Relais_Regler_R1_Wert", 1972},
    {"Relais_Regler_R2", 1982},
    {"Relais_Regler_R14_Wert", 2154},
    {"Relais_Modul1_R1_Wert", 2168},
    {"Relais_Modul2_R1_Wert", 2238},
    {"Relais_Modul5_R5_Wert", 2504},
    {"Relais_Virtuell_R1", 2514},
    {"Relais_Virtuell_R6", 2584},
    {"Relais_Alle_Handbetrieb", 2598},
    {"Ausgang_Regler_A1", 2599},
    {"Ausgang_Regler_A1_Nr", 2600},
    {"Ausgang_Regler_A1_Wert", 2603},
    {"Ausgang_Regler_A2_Wert", 2618},
    {"Aktor1", 2659},
    {"Aktor9_RelaisNr", 2701},
    {"Aktor10", 2704},
    {"Aktor100", 3154},
    {"AktorAuswahl_Modus", 19073},
    {"AktorAuswahl_MinDrehzahl", 19081},
    {"AktorAuswahl_MaxDrehzahl", 19082},
    {"AktorAuswahl_Handbetrieb", 19087},
    {"Softwareartikelnummer", 19089},
    {"Buildversion", 19090},
    {"ShortChangesetId", 19091},
};

// Pins ids as literals. Checking the directory only against itself would not notice if the whole
// numbering moved.
TEST(ValuesDirectory, GivenIdsAndNamesResolveBothWays) {
  for (const NamedId& e : kGivenIds) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Values_FindIdByName(e.name), e.id);
    const char* name = Values_GetName(e.id);
    ASSERT_NE(name, nullptr);
    // Compares the text and not the pointer, so upper and lower case must match as well.
    EXPECT_STREQ(name, e.name);
    EXPECT_NE(Values_FindRecordById(e.id), nullptr);
  }
}

// Misses must give a null pointer or 0, and must not return a neighbouring entry. Id 2601 is a gap
// among the members of Ausgang_Regler_A1, whose group id is 2599; the others lie below or above
// the model's ids.
TEST(ValuesDirectory, UnknownIdsAndNamesGiveNothing) {
  for (ValueId id : {ValueId{0}, ValueId{1}, ValueId{2601}, ValueId{19105}, ValueId{65535}}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Values_FindRecordById(id), nullptr);
    EXPECT_EQ(Values_GetName(id), nullptr);
    EXPECT_EQ(Values_GetStorageKey(id), 0u);
  }
  EXPECT_EQ(Values_FindIdByName(""), 0);
  // Aktor100 is the last of its family, so this is the first name past it.
  EXPECT_EQ(Values_FindIdByName("Aktor101"), 0);
  // The search distinguishes upper and lower case.
  EXPECT_EQ(Values_FindIdByName("aktor10"), 0);
  // Natural order treats "010" like "10"; only the exact name is a hit.
  EXPECT_EQ(Values_FindIdByName("Aktor010"), 0);
  // Key 0 means that a value has no key. Many values share it, so searching for it must not return
  // one of them.
  EXPECT_EQ(Values_FindIdByStorageKey(0), 0);
}

// The search can only work if it compares names the same way the table is sorted.
TEST(ValuesDirectory, NameSearchFollowsTheNaturalOrderOfTheTable) {
  // "Aktor9_RelaisNr" sorts before "Aktor10" in natural order but after it byte-wise:
  // a byte-wise search over the naturally sorted table would miss "Aktor10".
  EXPECT_LT(Util_CompareNatural("Aktor9_RelaisNr", "Aktor10"), 0);
  // The sixth character decides: byte-wise '9' is greater than '1', while as numbers 9 is less
  // than 10.
  EXPECT_GT(std::strcmp("Aktor9_RelaisNr", "Aktor10"), 0);
  EXPECT_EQ(Values_FindIdByName("Aktor10"), 2704);
  EXPECT_EQ(Values_FindIdByName("Aktor9_RelaisNr"), 2701);
  // Every name of the model is found, so the sorted table and the search agree everywhere.
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    // Going through the ids by position reaches each value of the model, and its name must lead
    // back to the same id.
    ValueId id = Values_GetIdAt(i);
    ASSERT_EQ(Values_FindIdByName(Values_GetName(id)), id) << Values_GetName(id);
  }
}

// 0 is both the start and the end of a walk: passing it in gives the first id, and getting it back
// means the last id has been passed.
TEST(ValuesDirectory, WalkingFromZeroVisitsEveryIdOnceInOrder) {
  ASSERT_GT(Values_GetCount(), 0u);
  const ValueId first = Values_GetIdAt(0);
  const ValueId last = Values_GetIdAt(Values_GetCount() - 1);
  EXPECT_EQ(Values_GetNextId(0), first);
  // An id between two model ids starts again at the first id, not at the next larger one.
  ASSERT_EQ(Values_FindRecordById(2601), nullptr);
  EXPECT_EQ(Values_GetNextId(2601), first);
  EXPECT_EQ(Values_GetNextId(last), 0);

  std::set<ValueId> seen;
  ValueId previous = 0;
  uint32_t steps = 0;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    // Demands strictly rising ids. Because previous starts at 0, this holds for the first id too.
    ASSERT_GT(id, previous);
    ASSERT_TRUE(seen.insert(id).second);
    ASSERT_NE(Values_FindRecordById(id), nullptr);
    previous = id;
    // Limits the walk to the number of values, so a surplus id stops the test.
    ASSERT_LE(++steps, Values_GetCount());
  }
  // The visited ids are all different, so equal numbers mean that none was left out.
  EXPECT_EQ(seen.size(), Values_GetCount());
  EXPECT_EQ(previous, last);
}

// A key must belong to one value only and lead back to it. Values without a key are valid, so the
// lists at the end state which kinds must have one and which must not.
TEST(ValuesDirectory, StorageKeysAreUniqueAndFindTheirValue) {
  std::set<uint32_t> keys;
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    ValueId id = Values_GetIdAt(i);
    const ValueRecord* r = Values_FindRecordById(id);
    uint32_t key = Values_GetStorageKey(id);
    SCOPED_TRACE(Values_GetName(id));
    // A group only bundles its members and has no stored value of its own, so its key must be 0.
    if (r->type == VALUE_TYPE_GROUP) {
      EXPECT_EQ(key, 0u);
      continue;
    }
    // Must come before the uniqueness check, since the second value without a key would fail there
    // as a duplicate.
    if (key == 0) continue;
    // The insertion reports false if the key was already taken by an earlier value.
    EXPECT_TRUE(keys.insert(key).second);
    EXPECT_EQ(Values_FindIdByStorageKey(key), id);
  }
  // Values of blocks A and B, redirects and computed values carry keys; so do the clock values.
  for (const char* name : {"Language", "Systemdatum", "Systemzeit", "Sensor_Regler_S1_Wert", "Relais_Regler_R1_Nr",
                           "Relais_Regler_R1_Betriebssekunden", "Aktor1_Funktion"}) {
    EXPECT_NE(Values_GetStorageKey(Values_FindIdByName(name)), 0u) << name;
  }
  // Other RAM values have none.
  for (const char* name : {"Relais_Regler_R1_Wert", "Sensor_Regler_S1_Wert_C", "AktorAuswahl_Modus", "Relais_Regler_R1"}) {
    EXPECT_EQ(Values_GetStorageKey(Values_FindIdByName(name)), 0u) << name;
  }
}

// Collects the flagged names from the model and compares them with a list built by hand. Adding or
// removing a flag therefore needs a matching change here.
TEST(ValuesDirectory, ChangeHandlingFlagsMarkExactlyTheListedValues) {
  std::set<std::string> flagged;
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    ValueId id = Values_GetIdAt(i);
    if (Values_FindRecordById(id)->flags & VALUE_FLAG_CHANGE_HANDLING) flagged.insert(Values_GetName(id));
  }
  // The 66 values with change handling.
  std::vector<std::string> listed = {"EinheitenSelector", "SensorGrundfosDigital_Regler_S19_Type",
                                     "SensorGrundfosDigital_Regler_S20_Type",
                                     "Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert"};
  // Two relays with three values each add 6 names.
  for (const char* f : {"RelaisAnforderung1", "RelaisAnforderung2"})
    for (const char* v : {"Aktiviert_Modus", "Relais1_Nr", "Ausgang1_Nr"})
      listed.push_back(std::string("Heizung_") + f + "_" + v);
  for (const char* f : {"RelaisPumpe1", "RelaisPumpe2", "RelaisVentil1", "RelaisVentil2"})
    listed.push_back(std::string("Heizung_") + f + "_Aktiviert_Modus");
  // These 16 names, together with the 7 heating circuits below and the 4 pump and valve relays
  // above, are one value per instance.
  for (int n = 1; n <= 16; ++n) listed.push_back("Heizung_Wf" + std::to_string(n) + "_ThDesinfektion_OAbbruch");
  for (int n = 1; n <= 7; ++n) listed.push_back("Heizung_Heizkreis" + std::to_string(n) + "_Betriebsart");
  // Two values for each of seven meters add 14 names.
  for (int n = 1; n <= 7; ++n) {
    listed.push_back("Wmz" + std::to_string(n) + "_WertUebertrag");
    listed.push_back("Wmz" + std::to_string(n) + "_Impulszaehler_Uebertrag");
  }
  // These 15 ids are consecutive, so their names are read from the directory. Each id must have a
  // name, because a string is built from it.
  for (ValueId id = 19073; id <= 19087; ++id) listed.push_back(Values_GetName(id));
  // The parts add up to 4 + 6 + 4 + 16 + 7 + 14 + 15 = 66.
  EXPECT_EQ(listed.size(), 66u);
  std::set<std::string> expected;
  for (const std::string& name : listed) {
    // Reports a misspelt name directly, before it shows up as a difference between the sets.
    EXPECT_NE(Values_FindIdByName(name.c_str()), 0u) << name;
    expected.insert(name);
  }
  // The set drops duplicates, so a name listed twice would make this number smaller than the one
  // above.
  EXPECT_EQ(expected.size(), 66u);
  // Comparing whole sets fails in both directions: for a listed value without the flag and for a
  // flagged value that is not listed.
  EXPECT_EQ(flagged, expected);
}

// The type of a record says how its storage is to be read, so a wrong one would read a field with
// the wrong width or sign. The cases mix groups, computed values, redirects, plain fields and
// single options.
TEST(ValuesDirectory, RecordTypesFollowTheStorage) {
  struct Case {
    const char* name;
    uint16_t type;
  };
  const Case cases[] = {
      {"Relais_Regler_R1", VALUE_TYPE_GROUP},
      {"Relais_Regler_R1_Nr", VALUE_TYPE_COMPUTED},
      {"Relais_Regler_R1_MinDrehzahl", VALUE_TYPE_I8},
      {"Relais_Regler_R1_ODrehzahl", VALUE_TYPE_BIT0},
      {"Relais_Regler_R1_OBlockierschutz", 0xFFFC},
      {"Relais_Regler_R1_Betriebssekunden", VALUE_TYPE_32},
      {"Relais_Regler_R1_AktorFunktion", VALUE_TYPE_I16},
      {"Aktor1_Funktion", VALUE_TYPE_I16},
      {"Heizung_Heizkreis1_Sensor1_Nr", VALUE_TYPE_I8},
      {"Heizung_Wf1_Aktiviert_Modus", VALUE_TYPE_I8},
      {"Heizung_RelaisAnforderung1_Quelle1_Alter", VALUE_TYPE_I8},
      {"Solar_VorlaufSensor_Funktion", VALUE_TYPE_U16},
      {"Ausgang_Regler_A1_OBlockierschutz", 0xFFFA},
      {"Sensor_Regler_S1_Wert", VALUE_TYPE_REDIRECT},
      {"Sensor_Regler_S1_Wert_C", VALUE_TYPE_I16},
      {"Modul1_Vorhanden", 0xFFFE},
      {"Language", VALUE_TYPE_U8},
      {"Schema", VALUE_TYPE_I16},
      {"Systemdatum", VALUE_TYPE_32},
      {"AktorAuswahl_Modus", 0xFFFD},
      {"AktorAuswahl_Profil", 0xFFF9},
      {"Relais_Alle_Handbetrieb", 0xFFFC},
      {"Softwareversion", VALUE_TYPE_COMPUTED},
  };
  for (const Case& c : cases) {
    // An unknown name gives id 0, and id 0 has no record, so the check below also catches a
    // misspelt case.
    const ValueRecord* r = Values_FindRecordById(Values_FindIdByName(c.name));
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->type, c.type) << c.name;
  }
  // Values present only on some instances: offsets on 1-15, 17-20 and 22-51, types on 1-15 and 22-51,
  // the status byte only on the virtual sensors.
  EXPECT_NE(Values_FindIdByName("Sensor_Regler_S17_Offset_K"), 0);
  // Number 16 is the gap between the two ranges that have offsets.
  EXPECT_EQ(Values_FindIdByName("Sensor_Regler_S16_Offset_K"), 0);
  // Sensor 17 has an offset but no selectable type, so the two presence rules must not be merged.
  EXPECT_EQ(Values_FindIdByName("Sensor_Regler_S17_Type"), 0);
  // This is number 22 + 6 * 2 + 1 = 35, inside the range 22 to 51.
  EXPECT_NE(Values_FindIdByName("Sensor_Modul3_S2_Type"), 0);
  EXPECT_EQ(Values_FindIdByName("Sensor_Regler_S1_Status"), 0);
  // The last virtual sensor, number 65, is the upper end of the sensor family.
  EXPECT_NE(Values_FindIdByName("Sensor_Virtuell_Fv7_Status"), 0);
}

// A redirect returns the id of another value, not a reading. Which id it returns depends on the
// unit selector byte at the moment of the call.
TEST(ValuesDirectory, RedirectsNameTheSelectedUnitVariant) {
  const ValueRecord* r = Values_FindRecordById(224);  // Sensor_Regler_S1_Wert
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->type, VALUE_TYPE_REDIRECT);
  // The test writes to the live settings block, so the byte is kept for the end of the test.
  uint8_t saved = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = 0x01;
  // With the temperature bit clear the next id, 225, is chosen, the Celsius value.
  EXPECT_EQ(r->storage.redirect(224), 225);
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = 0x03;  // Fahrenheit
  // 0x03 is the summer time bit plus the temperature bit 0x02, and the result moves on to 226.
  EXPECT_EQ(r->storage.redirect(224), 226);
  // The flow redirect follows its own bit.
  const ValueRecord* flow = Values_FindRecordById(581);  // SensorVolumenstrom_Regler_S13_Wert
  ASSERT_NE(flow, nullptr);
  // The byte still holds 0x03 here, so the Fahrenheit bit must not affect the flow value.
  EXPECT_EQ(flow->storage.redirect(581), 582);
  // Clears the temperature bit and sets the flow bit 0x04, which moves the result from 582 to 583.
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = 0x05;
  EXPECT_EQ(flow->storage.redirect(581), 583);
  // Puts the saved byte back, so later tests find the units as they were.
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = saved;
}

}  // namespace
