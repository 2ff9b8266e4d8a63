// The channel selection lists: pre-selection, offered channels, the writes.
#include "menu/Menu_Auswahl.h"

#include <set>
#include <string>

#include "MenuScreensFixture.h"
#include "menu/Menu_Kommandos.h"
#include "menu/Menu_Predicates.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

// Opens the channel lists for a value and checks which rows they show and what a choice writes. An
// open call notes the value to edit and its filter, sets which groups are unfolded and returns the
// menu to jump to; choosing a row then writes the channel to that value and leaves the list. Rows
// of a folded group are not visible, so tests that look for rows unfold all groups after the jump.
// The sensor configuration relies on the list opened before it, whose value and filter it takes
// over.
struct MenuAuswahlTest : MenuScreensFixture {
  // A list row refers to the id directly after the channel's base id, so this turns a base into
  // the second value to search for.
  static ValueId Nr(int base) { return static_cast<ValueId>(base + 1); }
  static int32_t Open(const char* list, int group) {
    static const char* const names[] = {"Regler", "Modul1", "Modul2", "Modul3", "Modul4", "Modul5", "Virtuell"};
    // Groups count from 1: 1 is Regler, 2 to 6 are the modules and 7 is Virtuell.
    return Values_GetById(Id((std::string("Collapsible_") + list + "_" + names[group - 1]).c_str()));
  }
  static void OpenAllGroups(const char* list) {
    static const char* const names[] = {"Regler", "Modul1", "Modul2", "Modul3", "Modul4", "Modul5", "Virtuell"};
    for (const char* n : names) Values_SetById(Id((std::string("Collapsible_") + list + "_" + n).c_str()), 1);
    // The visible rows have to be worked out again after the groups change, before a test searches
    // them.
    Menu_CheckVisibility();
  }
  // The channels the visible rows offer.
  template <typename Find>
  static std::set<int> Offered(Find find) {
    std::set<int> channels;
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      const MenuItem* item = Menu_GetVisibleState(i)->item;
      // The lookup gives 0 for a row that stands for no channel, such as a group header, and such
      // rows are left out.
      const int n = find(item->secondValue);
      if (n != 0) channels.insert(n);
    }
    return channels;
  }
};

TEST_F(MenuAuswahlTest, RelayListOpensOnTheStoredRelayWithOnlyItsGroupOpen) {
  const ValueId relais = Id("Aktor1_RelaisNr");
  // Unfolds all groups first, so that the folded ones found below are the work of opening the
  // list.
  OpenAllGroups("RelaisAuswahl");

  Values_SetRawById(relais, 0);
  Menu_Jump(Menu_RelaisAuswahl_Open(relais, 0, 0));
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_RelaisAuswahl);
  ASSERT_NE(Menu_GetSelectedItem(), nullptr);
  EXPECT_EQ(Menu_GetSelectedItem()->secondValue, 0);  // "-"
  for (int g = 1; g <= 7; ++g) EXPECT_EQ(Open("RelaisAuswahl", g), 0) << g;

  // Relay 17 is R3 of extension module 1.
  Values_SetById(Id("Modul1_Aktiviert"), 1);
  // The module has to be active and the environment rebuilt before the list opens, so that its
  // rows can be shown and selected.
  Anzeige_ReconfigureAnlage();
  Values_SetRawById(relais, 17);
  Menu_Back();
  Menu_Jump(Menu_RelaisAuswahl_Open(relais, 0, 0));
  // Group 2 is Modul1, the group of relay 17; the others stay folded.
  for (int g = 1; g <= 7; ++g) EXPECT_EQ(Open("RelaisAuswahl", g), g == 2 ? 1 : 0) << g;
  ASSERT_NE(Menu_GetSelectedItem(), nullptr);
  EXPECT_EQ(Menu_GetSelectedItem()->secondValue, Id("Relais_Modul1_R3_Nr"));
}

TEST_F(MenuAuswahlTest, DemandRelayListOffersOnlyTheVirtualDemandRelaysAndOpensTheirGroup) {
  Values_SetById(Id("Heizung_RelaisAnforderung1_Aktiviert_Modus"), 1);
  Values_SetById(Id("Heizung_RelaisAnforderung2_Aktiviert_Modus"), 1);
  Anzeige_ReconfigureAnlage();
  // No relay is stored, so group 7 does not open because of a selection. The ordinary list folds
  // all groups in this case.
  Values_SetRawById(ValueId_AktorAuswahl_AnforderungNr, 0);
  Menu_Jump(Menu_RelaisAuswahl_Open(ValueId_AktorAuswahl_AnforderungNr, 0, 1));
  EXPECT_EQ(Open("RelaisAuswahl", 7), 1);
  EXPECT_EQ(Open("RelaisAuswahl", 1), 0);
  // With all groups unfolded, a missing relay is missing because of the filter and not because its
  // group is closed.
  OpenAllGroups("RelaisAuswahl");
  EXPECT_EQ(Offered(Relais_FindByValueId), (std::set<int>{40, 41}));
}

TEST_F(MenuAuswahlTest, OkOnARowWritesTheChannelAndLeavesTheList) {
  const ValueId relais = Id("Aktor3_RelaisNr");
  Values_SetRawById(relais, 0);
  Menu_Jump(Menu_RelaisAuswahl_Open(relais, 0, 3));
  OpenAllGroups("RelaisAuswahl");
  const MenuItem* r4 = VisibleRow(Nr(Relais_GetValueId(4)));
  ASSERT_NE(r4, nullptr);
  Menu_SelectItem(r4);
  Press(MENU_KEY_OK);
  EXPECT_EQ(Values_GetById(relais), 4);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);

  // The relay-or-output list codes an output as kind 2.
  const ValueId ref = Id("Anlage_Wf1_Bezugsrelais1_Nr");
  // The kind is in the high byte and the number in the low one: output 2 is 512 + 2 = 514, and
  // relay 2 below is 256 + 2 = 258.
  Values_SetRawById(ref, (2 << 8) | 2);
  Menu_Jump(Menu_RelaisOderAusgangAuswahl_Open(ref, 0, 3));
  EXPECT_EQ(Open("RelaisAuswahl", 1), 1);
  ASSERT_NE(Menu_GetSelectedItem(), nullptr);
  EXPECT_EQ(Menu_GetSelectedItem()->secondValue, Nr(Ausgang_GetValueId(2)));
  // Picks the same number 2 as a relay, so only the kind in the high byte may change.
  Menu_SelectItem(VisibleRow(Nr(Relais_GetValueId(2))));
  Press(MENU_KEY_OK);
  EXPECT_EQ(Values_GetById(ref), (1 << 8) | 2);
}

TEST_F(MenuAuswahlTest, PulseCounterSensorOffersOnlyThePulseInputs) {
  const ValueId sensor = Id("Wmz1_Impulszaehler_Sensor1_Nr");
  Menu_Jump(Menu_SensorAuswahl_Open(sensor, 4, 1));
  OpenAllGroups("SensorAuswahl");
  for (int n : Offered(Sensor_FindByValueId)) EXPECT_TRUE(n >= 13 && n <= 15) << n;
}

TEST_F(MenuAuswahlTest, ConfigurationIsOfferedForTheConfigurableKindsAndReplacesTheSensorList) {
  const ValueId sensor = Id("Heizung_Heizkreis1_Fernzugriff_SensorBAS_Nr");
  struct Case {
    uint16_t mask;
    int32_t offered;
  };
  // The mask is judged as a whole and not bit by bit: 4 and 32 are each accepted, but their sum 36
  // is not, while 160 is.
  for (const Case& c : {Case{2, 1}, Case{4, 1}, Case{8, 1}, Case{32, 1}, Case{64, 1}, Case{160, 1}, Case{256, 1},
                        Case{1, 0}, Case{16, 0}, Case{36, 0}}) {
    Menu_SensorAuswahl_Open(sensor, c.mask, 0);
    EXPECT_EQ(Menu_IsSensorKonfigurationErlaubt(), c.offered) << c.mask;
  }
  Menu_Jump(Menu_SensorAuswahl_Open(sensor, 64, 0));
  // Unfolded beforehand to show that opening the configuration folds the group.
  Values_SetById(Id("Collapsible_SensorKonfiguration_Regler"), 1);
  Menu_ActionCommand_SensorAuswahlKonfiguration(nullptr);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_SensorKonfiguration);
  EXPECT_EQ(Values_GetById(Id("Collapsible_SensorKonfiguration_Regler")), 0);
  EXPECT_EQ(Menu_IsSensorGruppeConfigurable(nullptr, 7), 0);
  // Inputs without a configuration mask are never offered.
  for (int n : {9, 10, 11, 12, 14, 15, 17, 18, 21}) {
    EXPECT_EQ(Menu_SensorKonfiguration_IsInputConfigurable(n, 0), 0) << n;
  }
  Press(MENU_KEY_BACK);
  // One step back reaches the main menu, because the configuration took the place of the sensor
  // list on the stack.
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

TEST_F(MenuAuswahlTest, ConfiguringAnInputWritesItsKindBeforeTheNumber) {
  struct Case {
    uint16_t mask;
    int input;
    const char* kindValue;
    int32_t kind;
  };
  const ValueId edited = Id("Heizung_Heizkreis1_Fernzugriff_SensorFV_Nr");
  // The kind depends on mask and input together: input 19 gets 3 under mask 256 but 2 under mask
  // 8, and under mask 4 input 13 gets 7 and input 20 gets 1.
  for (const Case& c : {Case{64, 3, "Sensor_Regler_S3_Type", 4}, Case{2, 4, "Sensor_Regler_S4_Type", 5},
                        Case{32, 5, "Sensor_Regler_S5_Type", 6}, Case{256, 19, "SensorGrundfosDigital_Regler_S19_Type", 3},
                        Case{256, 17, "SensorGrundfosAnalog_Regler_S17_Type", 3},
                        Case{4, 13, "Sensor_Regler_S13_Type", 7}, Case{4, 20, "SensorGrundfosDigital_Regler_S20_Type", 1},
                        Case{8, 19, "SensorGrundfosDigital_Regler_S19_Type", 2}}) {
    Values_SetRawById(edited, 0);
    Menu_Jump(Menu_SensorKonfiguration_Open(edited, c.mask));
    // The command takes the input from the row's second value, so a row built by hand works
    // without the row being visible.
    const MenuItem row{nullptr, 0, 0, 0, Nr(Sensor_GetValueId(c.input)), nullptr};
    Menu_ActionCommand_SensorKonfiguration(&row);
    EXPECT_EQ(Values_GetById(Id(c.kindValue)), c.kind) << c.input;
    EXPECT_EQ(Values_GetById(edited), c.input);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  }
}

// The pulse counter's configuration offers only the pulse inputs, as its list does.
TEST_F(MenuAuswahlTest, ThePulseCountersConfigurationOffersOnlyThePulseInputs) {
  const ValueId sensor = Id("Wmz1_Impulszaehler_Sensor1_Nr");
  Values_SetRawById(Id("Sensor_Regler_S13_Type"), 3);
  Anzeige_ReconfigureAnlage();
  Menu_Jump(Menu_SensorAuswahl_Open(sensor, 4, 1));
  // Takes over mask and mode from the list just opened, so the list has to be opened first.
  Menu_ActionCommand_SensorAuswahlKonfiguration(nullptr);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_SensorKonfiguration);
  EXPECT_EQ(Menu_SensorKonfiguration_IsInputConfigurable(13, 0), 1);
  EXPECT_EQ(Menu_SensorKonfiguration_IsInputConfigurable(19, 0), 0);

  // The same mask 4 with mode 0 also admits input 19, so its exclusion above comes from mode 1.
  Menu_Jump(Menu_SensorAuswahl_Open(Id("Wmz1_Sensor3_Nr"), 4, 0));
  Menu_ActionCommand_SensorAuswahlKonfiguration(nullptr);
  EXPECT_EQ(Menu_SensorKonfiguration_IsInputConfigurable(13, 0), 1);
  EXPECT_EQ(Menu_SensorKonfiguration_IsInputConfigurable(19, 0), 1);
}

// Whatever input "Sensorkonfig." sets up for a reference, the reference's own
// list then offers it: the kind written is one the list asks for.
TEST_F(MenuAuswahlTest, AnInputSetUpThroughTheConfigurationIsOfferedByTheListThatOpenedIt) {
  const ValueId edited = Id("Heizung_Heizkreis1_Fernzugriff_SensorFV_Nr");
  int configured = 0;
  for (uint16_t kind : {155, 157, 159, 166, 168, 179, 183, 186, 187, 191, 192}) {
    // Turns the kind into the mask and mode that both the list and its configuration work with.
    const SensorAuswahlFilter filter = Menu_SensorAuswahlFilter(kind);
    for (int input = 1; input <= 21; ++input) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", input " << input);
      Values_SetRawById(edited, 0);
      Menu_Jump(Menu_SensorAuswahl_Open(edited, filter.maske, filter.modus));
      // Whether the configuration is offered depends on the filter and not on the input, so the
      // remaining inputs of this kind can be skipped.
      if (Menu_IsSensorKonfigurationErlaubt() == 0) break;
      Menu_ActionCommand_SensorAuswahlKonfiguration(nullptr);
      if (Menu_SensorKonfiguration_IsInputConfigurable(input, 0) == 0) {
        // The configuration is still open for an input that cannot be set up, so the menus are
        // reset before the next one.
        ResetMenus();
        continue;
      }
      const MenuItem row{nullptr, 0, 0, 0, Nr(Sensor_GetValueId(input)), nullptr};
      Menu_ActionCommand_SensorKonfiguration(&row);
      EXPECT_EQ(Values_GetById(edited), input);
      // Opens the list again with the same filter, so the row is judged by the list's own rule
      // after the new kind was written.
      Menu_SensorAuswahl_Open(edited, filter.maske, filter.modus);
      EXPECT_EQ(Menu_IsSensorSelectable(&row), 1);
      ++configured;
      ResetMenus();
    }
  }
  // Guards against a loop that skips everything: at least 20 combinations must have gone through
  // the whole path.
  EXPECT_GE(configured, 20);
}

}  // namespace
