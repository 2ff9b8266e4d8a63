// The commissioning wizard walked by keys, the boot screen's stages, the
// operator-code entry, the section-aware status move and the status paging.
#include <gtest/gtest.h>

#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "fake/FakeDevices.h"
#include "menu/Menu_Assistent.h"
#include "menu/Menu_Boot.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Predicates.h"
#include "menu/Menu_Standard.h"

namespace {

// Drives the boot screen, the commissioning wizard, the code entry and the status pages with keys
// and ticks, then checks the menu stack, the access level and the stored values. Keys sends its
// codes and pumps the events once at the end; Ticks pumps after each tick. Boot clears the
// finished flag and runs six ticks, which leads from the splash screen into the wizard. The
// wizard's step is state of its own, so SetUp starts it separately from the menu reset, and the
// fake devices are reset around each test.
struct MenuAssistent : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::ResetDevices();
    fake::Devices().bound.insert("Display");
    // The wizard's own state starts at its first step, as after a start.
    Inbetriebnahme_Start();
    ResetMenus();
    Anzeige_SetBootFinished();
  }
  void TearDown() override {
    ResetMenus();
    fake::ResetDevices();
    ValuesStateFixture::TearDown();
  }
  static void Keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) Menu_Dispatch(c, 0, 0);
    Menu_PumpEvents();
  }
  // Confirms whatever edit the wizard opened, as it stands.
  static void Accept() {
    // The loop ends as soon as the dialog edits another value. An edit with several fields takes
    // more than one OK, and the limit of three stops the helper if the dialog does not move on.
    const uint16_t edited = Menu_GetEditState()->valueId;
    for (int i = 0; i < 3 && Menu_GetEditState()->valueId == edited; ++i) Keys({MENU_KEY_OK});
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // Pumping after each post lets the menu handle one tick before the next arrives, so the
      // tests can count exact ticks.
      Menu_PostTick();
      Menu_PumpEvents();
    }
  }
  // Boot screen to the first wizard screen, from empty commissioning.
  static void Boot() {
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 0);
    Menu_InitEngine();
    Menu_Enter(MENU_Splash);
    Ticks(6);
  }
};

TEST_F(MenuAssistent, BootGivesWayToTheMainMenuAtTheSixthTick) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Menu_Enter(MENU_Splash);
  // Running total of ticks: 2 still stage 0, 3 the version line, 5 still the splash screen, 6 the
  // main menu.
  Ticks(2);
  EXPECT_EQ(Anzeige_GetBootStage(), 0u);
  Ticks(1);
  EXPECT_EQ(Anzeige_GetBootStage(), 1u) << "the version line at the third tick";
  Ticks(2);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Splash);
  Ticks(1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  // The main menu replaces the splash screen instead of lying over it, so no step back leads
  // there.
  EXPECT_EQ(Menu_GetStackDepth(), 0u);
}

TEST_F(MenuAssistent, LongPressShowsTheBuildRevisionUntilTheMainMenu) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Menu_Enter(MENU_Splash);
  // The last argument is how long the key was held: 50 is short and 101 is long, so the limit lies
  // between them.
  Menu_Dispatch(MENU_KEY_NEXT, 3, 50);
  EXPECT_EQ(Anzeige_GetBootStage(), 0u) << "a short press does nothing";
  Menu_Dispatch(MENU_KEY_NEXT, 3, 101);
  EXPECT_EQ(Anzeige_GetBootStage(), 2u);
  // Four ticks pass the third one, which would otherwise bring stage 1, but stay below the sixth,
  // which leaves the screen.
  Ticks(4);
  EXPECT_EQ(Anzeige_GetBootStage(), 2u);
}

TEST_F(MenuAssistent, BeforeCommissioningTheWizardOpensOverTheMainMenuAtLevelTwo) {
  Boot();
  // SetUp left the level at 0, so the 2 comes from the start of the wizard.
  EXPECT_EQ(Anzeige_GetAccessLevel(), 2);
  EXPECT_TRUE(Menu_IsOnStack(MENU_Hauptmenu));
  EXPECT_TRUE(Menu_IsOnStack(MENU_Inbetriebnahme));
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache) << "the first row is the language";
}

// From empty commissioning through every row to the end, choosing the
// system number: the values stay as chosen and the main menu follows.
TEST_F(MenuAssistent, WizardWalksEveryRowAndFinishes) {
  Boot();
  // English: the second language row.
  Keys({MENU_KEY_NEXT, MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Language), 1);
  // Choosing a language returns to the wizard, which moves on one step and opens the next row's
  // edit by itself.
  EXPECT_EQ(Inbetriebnahme_GetStep(), 1);
  EXPECT_EQ(Menu_GetEditState()->valueId, ValueId_EinheitenSelector);
  Accept();  // units
  EXPECT_EQ(Menu_GetEditState()->valueId, ValueId_AutoSommerWinterzeit);
  Accept();  // summer time
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EditTimeValue);
  Keys({MENU_KEY_PREV});  // 01:00 later
  Accept();
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EditDateTimeValue);
  Accept();
  EXPECT_EQ(Menu_GetEditState()->valueId, ValueId_InbetriebnahmeSystemOderSchema);
  Accept();  // 0: the system number
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EditSolarSystemId);
  Keys({MENU_KEY_PREV});  // two collector fields
  // Read from the dialog before it is confirmed, so the test checks that the chosen number is
  // stored without fixing which number it is.
  const int32_t gewaehlt = Menu_GetEditState()->value;
  // Stops after four presses, so a dialog that stays open fails the checks below instead of
  // looping on.
  for (int i = 0; i < 4 && Menu_GetCurrentMenuId() != MENU_Inbetriebnahme; ++i) Keys({MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Solar_SystemId), gewaehlt);
  EXPECT_EQ(Values_GetById(ValueId_InbetriebnahmeAbgeschlossen), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Values_GetById(ValueId_Language), 1);
}

TEST_F(MenuAssistent, LeavingAnEditWithBackStartsAgainAtTheFirstStep) {
  Boot();
  Keys({MENU_KEY_OK});
  ASSERT_EQ(Inbetriebnahme_GetStep(), 1);
  Accept();
  ASSERT_EQ(Inbetriebnahme_GetStep(), 2);
  // From step 2 the back key leads to step 0, not to step 1.
  Keys({MENU_KEY_BACK});
  EXPECT_EQ(Inbetriebnahme_GetStep(), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache);
  EXPECT_EQ(Values_GetById(ValueId_InbetriebnahmeAbgeschlossen), 0);
  // The global keys do nothing while commissioning runs.
  Keys({MENU_KEY_BACK, MENU_KEY_HOME});
  // The wizard counts as running whether it is on top itself or lies below a menu it opened.
  EXPECT_TRUE(Menu_IsOnStack(MENU_Inbetriebnahme) || Menu_GetCurrentMenuId() == MENU_Inbetriebnahme);
}

// Finished from outside while the wizard waits in an edit, commissioning
// stays finished: the wizard closes when it is shown again.
TEST_F(MenuAssistent, CommissioningFinishedFromOutsideClosesTheWizard) {
  Boot();
  Values_SetById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  // Going back shows the wizard again. It finds commissioning finished and closes, where it would
  // otherwise start over at step 0 and clear the flag's meaning.
  Keys({MENU_KEY_BACK});
  EXPECT_EQ(Values_GetById(ValueId_InbetriebnahmeAbgeschlossen), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Menu_GetStackDepth(), 0u);
}

TEST_F(MenuAssistent, TheChoiceCountsForTheRowsAfterItsStep) {
  Boot();
  Values_SetRawById(ValueId_InbetriebnahmeSystemOderSchema, 0);
  EXPECT_EQ(Menu_GetInbetriebnahmeSystemOderSchema(), 0);
  // Chosen at step 0: the stored bit says 0, the wizard's choice 1 once past it.
  Values_SetById(ValueId_InbetriebnahmeSystemOderSchema, 1);
  // The raw write changes the stored value behind the wizard's back, so the two now differ and the
  // result shows which one was read: 0 at step 0, 1 from step 1 on.
  Values_SetRawById(ValueId_InbetriebnahmeSystemOderSchema, 0);
  EXPECT_EQ(Menu_GetInbetriebnahmeSystemOderSchema(), 0);
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Inbetriebnahme_GetStep(), 1);
  EXPECT_EQ(Menu_GetInbetriebnahmeSystemOderSchema(), 1);
  EXPECT_EQ(Menu_GetInbetriebnahmeSchemaBoolean(), 0);
}

TEST_F(MenuAssistent, StatusCategoriesFollowTheirObjects) {
  // 9999 is not 0 but still counts as no solar system, whereas 10101 counts as one.
  Values_SetRawById(ValueId_Solar_SystemId, 9999);
  EXPECT_EQ(Menu_IsStatusKategorieSolarVorhanden(), 0);
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  EXPECT_EQ(Menu_IsStatusKategorieSolarVorhanden(), 1);
  EXPECT_EQ(Menu_IsStatusKategorieWmzVorhanden(), 0);
  Values_SetRawById(Values_FindIdByName("Wmz3_Type"), 1);
  EXPECT_EQ(Menu_IsStatusKategorieWmzVorhanden(), 1);
  EXPECT_EQ(Menu_IsStatusKategorieHeizungVorhanden(), 0);
  Values_SetRawById(Values_FindIdByName("Heizung_Heizkreis2_Type"), 1);
  EXPECT_EQ(Menu_IsStatusKategorieHeizungVorhanden(), 1);
}

TEST_F(MenuAssistent, OperatorCodeCountsOnlyWhenAllFourDigitsAreEntered) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Values_SetRawById(ValueId_Bedienercode, 719);
  Anzeige_SetAccessLevel(2);
  Menu_Enter(MENU_Hauptmenu);
  Menu_Jump(MENU_Bedienercode);
  // Raises the first digit to 1, confirms it and leaves, so just one of the four digits is
  // entered.
  Keys({MENU_KEY_PREV, MENU_KEY_OK, MENU_KEY_BACK});
  EXPECT_EQ(Values_GetById(ValueId_Bedienercode), 719) << "left before the fourth digit";
  EXPECT_EQ(Anzeige_GetAccessLevel(), 2);
  // 0038: level 1.
  Menu_Jump(MENU_Bedienercode);
  // Two OKs take 0 and 0, three steps up and OK give 3; the eight steps and the OK below give 8.
  // Together 0038 is stored as 38.
  Keys({MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_PREV, MENU_KEY_PREV, MENU_KEY_PREV, MENU_KEY_OK});
  for (int i = 0; i < 8; ++i) Keys({MENU_KEY_PREV});
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Bedienercode), 38);
  EXPECT_EQ(Anzeige_GetAccessLevel(), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  // A wrong code: level 0, and 0 is stored.
  Menu_Jump(MENU_Bedienercode);
  // Enters 1, 0, 0, 0. The level was 1 and the stored code 38, so both zeros below come from this
  // rejected code.
  Keys({MENU_KEY_PREV, MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Bedienercode), 0);
  EXPECT_EQ(Anzeige_GetAccessLevel(), 0);
}

TEST_F(MenuAssistent, StatusMoveStartsThePageAtASectionHeader) {
  // Hauptmenu's rows; its title carries TopHeader, the status move looks at
  // rows 1.., so a row list is built where row 3 starts a section.
  static const MenuText text{{"x", "x", "x", "x", "x", "x", "x"}};
  // Row 0 serves as the title. Among the rows below it only row 3 carries the header condition.
  static const MenuItem rows[] = {
      {&text, 0, 0, 0, 0, nullptr},        {&text, 0, 0, 0, 0, nullptr}, {&text, 0, 0, 0, 0, nullptr},
      {&text, COND_TopHeader, 0, 0, 0, nullptr}, {&text, 0, 0, 0, 0, nullptr}, {&text, 0, 0, 0, 0, nullptr},
  };
  Menu_Enter(MENU_Hauptmenu);
  Menu_EnterItems(rows, 6);
  Menu_SetRows(4);
  Menu_SetSelectionAndCursor(2, 2);
  EXPECT_EQ(Menu_IsSectionHeader(3), 1);
  EXPECT_EQ(Menu_IsSectionHeader(2), 0);
  // The selection moves from 2 to 3. A plain step would put the cursor on row 3, but the section
  // start pulls it up to row 1.
  EXPECT_EQ(Menu_MoveStatusSelection(1, 0), 1);
  EXPECT_EQ(Menu_GetSelection(), 3);
  EXPECT_EQ(Menu_GetCursorRow(), 1u) << "the header is the first row under the title";
  // Row 4 at cursor row 2 places row 3, the header, at cursor row 1, directly under the title.
  Menu_SetSelectionAndCursor(5, 3);
  Menu_MoveStatusSelection(-1, 0);
  EXPECT_EQ(Menu_GetSelection(), 4);
  EXPECT_EQ(Menu_GetCursorRow(), 2u) << "the header one row above starts the page";
}

TEST_F(MenuAssistent, PagingForwardFromTheLastStatusPageShowsTheFirst) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  Values_SetRawById(Values_FindIdByName("Heizung_RelaisAnforderung1_Aktiviert_Modus"), 1);
  uint16_t pages[8];
  // Only the solar system and demand 1 are set up, so two pages are listed. The assertion stops
  // the test before unfilled entries would be read.
  ASSERT_EQ(Menu_ListStatusPages(pages, 8), 2u);
  EXPECT_EQ(pages[0], MENU_Status_Solar_System);
  EXPECT_EQ(pages[1], MENU_Status_Heizung_RelaisAnforderung1);
  Menu_Enter(MENU_Hauptmenu);
  Menu_Jump(MENU_Status);
  Menu_Jump(MENU_Status_Heizung_RelaisAnforderung1);
  // This is the last page, so going right wraps to the first. The page is exchanged and not
  // stacked, which keeps the depth at 2.
  Keys({MENU_KEY_RIGHT});
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Status_Solar_System);
  EXPECT_EQ(Menu_GetStackDepth(), 2u) << "the status menu stays below";
  // Wraps the other way, from the first page to the last.
  Keys({MENU_KEY_LEFT});
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Status_Heizung_RelaisAnforderung1);
  Keys({MENU_KEY_BACK});
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Status);
}

}  // namespace
