// The warning before a new object is saved while one of its sensors is
// missing: every warning names the function of the missing sensor, the list
// is the same on every save, and a reference the object does not use (an
// activation switch of a function that is not switched, a sensor of an option
// that is off) is no missing sensor. Beside it the status pages of the
// optional functions: their status rows print their values, and no status
// page edits a stored value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../heizung/AnlageWfTestUmgebung.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Sonderseiten.h"
#include "menu/Menu_Standard.h"

namespace {

uint32_t weiter = 0;
void Weiter(uint32_t argument) { weiter = argument; }

std::string Text(ValueId id, int32_t value) {
  Values_ClearLine();
  Values_AppendTextById(id, value, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT);
  char out[96];
  Values_GetLineUtf8(out, sizeof out);
  return out;
}

// A function printed by its id, as a function without a name prints.
bool IstHexZahl(const std::string& s) {
  if (s.size() != 8) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

struct Warnung {
  ValueId referenz;
  int32_t funktion;
  bool operator==(const Warnung& o) const { return referenz == o.referenz && funktion == o.funktion; }
};

struct MenuSensorwarnung : anlagetest::Fixture {
  void SetUp() override {
    anlagetest::Fixture::SetUp();
    ResetMenus();
    Anzeige_CopyUmgebung(env);
    Anzeige_SetAccessLevel(2);
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
    Values_SetRawById(ValueId_Language, 0);
    Menu_Enter(MENU_Hauptmenu);
    weiter = 0;
  }
  void TearDown() override {
    ResetMenus();
    anlagetest::Fixture::TearDown();
  }

  // Creates an object through its list's row and enters its menu; the menu's id.
  static uint16_t Neu(MenuAction neu, const char* schluessel) {
    const MenuItem zeile{nullptr, 0, 0, 0, Values_FindIdByName(schluessel), nullptr};
    neu(&zeile);
    return Menu_GetCurrentMenuId();
  }

  // The warnings one save shows, each ignored, until the save goes on.
  static std::vector<Warnung> Speichern(uint32_t argument) {
    std::vector<Warnung> liste;
    weiter = 0;
    Menu_SaveWithSensorCheck(Weiter, argument);
    for (int i = 0; i < 40 && Menu_GetCurrentMenuId() == MENU_WarnungNichtKonfigurierteSensorRef; ++i) {
      liste.push_back({0, Values_GetById(ValueId_WarnungNichtKonfigurierteSensorRef_SensorFunktion)});
      Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Auswaehlen(nullptr);
      const MenuItem* zeile = Menu_GetSelectedItem();
      liste.back().referenz = zeile != nullptr ? zeile->value : 0;
      // Again from the start, past the warnings seen so far.
      Menu_SaveWithSensorCheck(Weiter, argument);
      for (size_t k = 0; k < liste.size() && Menu_GetCurrentMenuId() == MENU_WarnungNichtKonfigurierteSensorRef; ++k) {
        Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Ignorieren(nullptr);
      }
    }
    return liste;
  }

  // The visible rows of the menu shown that are unassigned references of a sensor the object needs.
  static uint32_t FehlendeSensoren() {
    uint32_t n = 0;
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      const ValueId id = Menu_GetVisibleState(i)->item->value;
      if (id == 0 || Values_FindRecordById(id) == nullptr || Values_GetById(id) != 0) continue;
      ValueInfo info{};
      Values_DescribeById(id, 0, &info);
      if (info.kind < 155 || info.kind > 192) continue;
      if (Menu_SensorReferenzFunktion(id).benoetigt != 0) ++n;
    }
    return n;
  }
};

struct Familie {
  const char* name;
  MenuAction neu;
  const char* schluessel;
  uint32_t mindestens;  // warnings a new object of the family shows at least
};

// One object of each family that a save checks, new as the list creates it.
const Familie kFamilien[] = {
    {"heating circuit", Menu_ActionCommand_Heizung_NeuerHeizkreis, "Heizung_NeuerHeizkreisTypeIntern_Name", 1},
    {"heat meter", Menu_ActionCommand_Wmz_NeueWf, "Wmz_NeuerWmzTypeWmz_Name", 2},
    {"pulse counter", Menu_ActionCommand_Wmz_NeueWf, "Wmz_NeuerWmzTypeImpulszaehler_Name", 1},
    {"boiler loading", Menu_ActionCommand_Anlage_NeueWf, "Anlage_NeueWfTypeBoilerladung_Name", 2},
    {"return-flow raise", Menu_ActionCommand_Anlage_NeueWf, "Anlage_NeueWfTypeRuecklaufanhebung_Name", 2},
    {"hot-water pre-heating", Menu_ActionCommand_Heizung_NeueWf, "Heizung_NeueWfTypeBwVorerwaermung_Name", 1},
    {"target temperature", Menu_ActionCommand_Solar_NeueWf, "Solar_NeueWfType4_Name", 1},
};

TEST_F(MenuSensorwarnung, EveryWarningNamesTheFunctionOfItsSensorTheSameOnEverySave) {
  for (const Familie& f : kFamilien) {
    SCOPED_TRACE(f.name);
    ResetMenus();
    Menu_Enter(MENU_Hauptmenu);
    const uint16_t menu = Neu(f.neu, f.schluessel);
    ASSERT_NE(menu, MENU_Hauptmenu);
    const uint32_t fehlend = FehlendeSensoren();

    const std::vector<Warnung> erste = Speichern(1);
    EXPECT_EQ(weiter, 1u);
    EXPECT_EQ(Menu_GetCurrentMenuId(), menu);
    EXPECT_GE(erste.size(), f.mindestens);
    EXPECT_EQ(erste.size(), fehlend);
    for (const Warnung& w : erste) {
      const std::string name = Text(ValueId_WarnungNichtKonfigurierteSensorRef_SensorFunktion, w.funktion);
      SCOPED_TRACE(Values_GetName(w.referenz));
      EXPECT_NE(w.funktion, 0);
      EXPECT_NE(name, "Frei");
      EXPECT_FALSE(name.empty());
      EXPECT_FALSE(IstHexZahl(name)) << name;
    }
    // The control task binding the object meanwhile changes nothing.
    Anlage_Reconfigure(env, 1);
    EXPECT_EQ(Speichern(2), erste);
    EXPECT_EQ(Speichern(3), erste);
    // Left otherwise than by the back key, the new object goes and frees its relays.
    Menu_SetCurrentEvent(0);
    Menu_Back();
    EXPECT_NE(Menu_GetCurrentMenuId(), menu);
  }
}

TEST_F(MenuSensorwarnung, TheHeatingCircuitsFlowSensorIsNamedByItsFunction) {
  Neu(Menu_ActionCommand_Heizung_NeuerHeizkreis, "Heizung_NeuerHeizkreisTypeIntern_Name");
  std::vector<std::string> namen;
  for (const Warnung& w : Speichern(1)) {
    namen.push_back(Text(ValueId_WarnungNichtKonfigurierteSensorRef_SensorFunktion, w.funktion));
  }
  ASSERT_FALSE(namen.empty());
  EXPECT_EQ(namen.front(), "Vorlauf HK 1");
}

TEST_F(MenuSensorwarnung, AnActivationSwitchIsAMissingSensorOnlyWhileItSwitchesTheFunction) {
  Neu(Menu_ActionCommand_Anlage_NeueWf, "Anlage_NeueWfTypeBoilerladung_Name");
  const ValueId schalter = Values_FindIdByName("Anlage_Wf1_Aktiviert_SensorSchalter_Nr");
  const ValueId modus = Values_FindIdByName("Anlage_Wf1_Aktiviert_Modus");
  Values_SetRawById(schalter, 0);
  Values_SetRawById(modus, 1);
  EXPECT_EQ(Menu_SensorReferenzFunktion(schalter).benoetigt, 0u);
  for (const Warnung& w : Speichern(1)) EXPECT_NE(w.referenz, schalter);

  Values_SetRawById(modus, 2);
  const SensorReferenzFunktion f = Menu_SensorReferenzFunktion(schalter);
  EXPECT_EQ(f.benoetigt, 1u);
  EXPECT_EQ(Text(ValueId_WarnungNichtKonfigurierteSensorRef_SensorFunktion, f.funktion), "Schalter");
  const std::vector<Warnung> liste = Speichern(2);
  ASSERT_FALSE(liste.empty());
  EXPECT_EQ(liste.front().referenz, schalter);
}

// An option switched on just before the save counts at once: the check does
// not wait for the control task to bind the option's sensor.
TEST_F(MenuSensorwarnung, ASensorOfAnOptionSwitchedOnJustBeforeTheSaveIsChecked) {
  Neu(Menu_ActionCommand_Anlage_NeueWf, "Anlage_NeueWfTypeRuecklaufanhebung_Name");
  const ValueId sensor3 = Values_FindIdByName("Anlage_Wf1_Sensor3_Nr");
  Values_SetRawById(Values_FindIdByName("Anlage_Wf1_Ruecklaufanhebung_OSommerAus"), 0);
  Anlage_Reconfigure(env, 1);
  Anzeige_ReconfigureAnlage();
  for (const Warnung& w : Speichern(1)) EXPECT_NE(w.referenz, sensor3);

  Values_SetRawById(Values_FindIdByName("Anlage_Wf1_Ruecklaufanhebung_OSommerAus"), 1);
  bool gewarnt = false;
  for (const Warnung& w : Speichern(2)) gewarnt = gewarnt || w.referenz == sensor3;
  EXPECT_TRUE(gewarnt);
}

// ---------------------------------------------------------------- status pages

constexpr uint16_t kStatusListe = 263;  // the shared list of status texts

bool BeginntMit(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

// Every status page of a system or solar function type (slot 1): the rows
// "Status", "Anzeige" and "Phase" print the shared status texts and
// "Restzeit" the time left.
TEST_F(MenuSensorwarnung, TheStatusRowsOfEveryFunctionTypePrintTheirValues) {
  uint32_t anlage = 0;
  uint32_t solar = 0;
  for (uint16_t m = 0; m < MENU_COUNT; ++m) {
    const char* name = Menu_Names[m];
    if (name == nullptr || Menu_Records[m].items == nullptr) continue;
    const bool istAnlage = BeginntMit(name, "Status_Anlage_Wf1_");
    const bool istSolar = BeginntMit(name, "Status_Solar_Wf1_");
    if (!istAnlage && !istSolar) continue;
    SCOPED_TRACE(name);
    uint32_t zeilen = 0;
    for (uint32_t i = 1; i < Menu_Records[m].count; ++i) {
      const MenuItem& it = Menu_Records[m].items[i];
      if (it.value == 0 || it.text == nullptr) continue;
      const std::string t = it.text->text[0];
      ValueInfo info{};
      Values_DescribeById(it.value, 0, &info);
      if ((t == "Status" || t == "Anzeige" || t == "Phase") && info.kind == kStatusListe) {
        ++zeilen;
        EXPECT_EQ(Text(it.value, 9), "Inaktiv") << t;
        EXPECT_EQ(Text(it.value, 17), "Verzögerung") << t;
        EXPECT_EQ(Text(it.value, 6), "Deaktiviert") << t;
      } else if (t == "Restzeit") {
        ++zeilen;
        EXPECT_NE(Text(it.value, 42).find_first_of("0123456789"), std::string::npos);
      }
      // A status page draws a value on each of its value rows.
      EXPECT_FALSE(Text(it.value, 1).empty()) << t;
    }
    EXPECT_GE(zeilen, istAnlage ? 4u : 1u);
    if (istAnlage) {
      EXPECT_EQ(Text(Values_FindIdByName("Anlage_Wf1_Status_PhaseTimer"), 42), "42 s");
    }
    anlage += istAnlage ? 1 : 0;
    solar += istSolar ? 1 : 0;
  }
  EXPECT_EQ(anlage, 11u);
  EXPECT_EQ(solar, 14u);
}

// A status page shows; it edits no stored value (a meter's totals, a
// circuit's set point, a target difference).
TEST_F(MenuSensorwarnung, NoStatusPageEditsAValue) {
  uint32_t seiten = 0;
  for (uint16_t m = 0; m < MENU_COUNT; ++m) {
    const ScreenHandler h = Menu_Records[m].handler;
    if (Menu_Records[m].items == nullptr || (h != Menu_HandleStatusPage && h != Menu_HandleWmzStatusPage)) continue;
    ++seiten;
    for (uint32_t i = 1; i < Menu_Records[m].count; ++i) {
      const MenuItem& it = Menu_Records[m].items[i];
      EXPECT_NE(it.action, Menu_ActionEditLineValue) << Menu_Names[m] << " " << Values_GetName(it.value);
    }
  }
  EXPECT_GE(seiten, 364u + 14u);
}

}  // namespace
