// The action table: family order, names, and what the generated actions do.
#include <gtest/gtest.h>

#include <cstring>

#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Values_Access.h"
#include "Values_Model.h"

namespace {

// Calls the generated menu actions directly, as a chosen row would, and reads the result from the
// value table, the edit request or the current menu. Most handlers take nullptr because their
// target is fixed in the function; the line edit gets a real row, since it reads the id from it.
// Values are set up before the menus and the menus are reset before the values are put back, so
// the menu reset still runs on the test's values.
struct MenuActionsTest : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
  }
  void TearDown() override {
    ResetMenus();
    ValuesStateFixture::TearDown();
  }
};

// Has the signature of an action but no entry in the table, so the lookup has to return null for
// it.
void NotAnAction(const MenuItem*) {}

TEST_F(MenuActionsTest, TableIsInFamilyOrderAndNamesItsHandlers) {
  EXPECT_STREQ(Menu_ActionNames[0], "Menu_ActionCommand_AktorAuswahl_EditRelaisNr");
  EXPECT_STREQ(Menu_GetActionName(Menu_ActionEditLineValue), "Menu_ActionEditLineValue");
  EXPECT_STREQ(Menu_GetActionName(Menu_ActionMenuJump_Bedienercode), "Menu_ActionMenuJump_Bedienercode");
  EXPECT_EQ(Menu_GetActionName(NotAnAction), nullptr);
  // Natural order inside a family: ..._Wf9_... before ..._Wf10_...
  int wf9 = -1, wf10 = -1;
  for (int i = 0; i < MENU_ACTION_COUNT; ++i) {
    if (std::strcmp(Menu_ActionNames[i], "Menu_ActionMenuJump_Anlage_Wf9_Boilerladung") == 0) wf9 = i;
    if (std::strcmp(Menu_ActionNames[i], "Menu_ActionMenuJump_Anlage_Wf10_Boilerladung") == 0) wf10 = i;
    // Names are looked up by handler address, so two entries sharing one function would make the
    // answer ambiguous. Each handler is compared with those before it.
    for (int j = 0; j < i; ++j) ASSERT_NE(Menu_ActionHandlers[i], Menu_ActionHandlers[j]) << Menu_ActionNames[i];
  }
  // Both indexes start at -1, so a name that is not found fails here or in the next check. Plain
  // text order would put Wf10 before Wf9, because '1' sorts before '9'.
  EXPECT_GE(wf9, 0);
  EXPECT_LT(wf9, wf10);
}

TEST_F(MenuActionsTest, EditLineValueEditsTheRowsValue) {
  const MenuItem row = {nullptr, 0, 0, ValueId_Schema, 0, Menu_ActionEditLineValue};
  row.action(&row);
  EXPECT_EQ(Menu_GetEditRequest(), ValueId_Schema);
}

TEST_F(MenuActionsTest, ResetWaitsForTheConfirmationSetWritesAtOnce) {
  const ValueId starts = Values_FindIdByName("Heizung_Heizkreis2_Brennerstarts");
  Values_SetRawById(starts, 17);
  Menu_ActionResetValue_Heizung_Heizkreis2_Brennerstarts_0(nullptr);
  EXPECT_EQ(Values_GetById(starts), 17);
  // Starts at 1 so that the 0 checked below must have been written by the call.
  uint32_t value = 1;
  EXPECT_EQ(Menu_GetPendingReset(&value), starts);
  EXPECT_EQ(value, 0u);
  Menu_ConfirmPendingReset(1);
  EXPECT_EQ(Values_GetById(starts), 0);

  const ValueId reset = Values_FindIdByName("Anlage_Wf3_Volumenstromueberwachung_Status_Ruecksetzen");
  Values_SetRawById(reset, 0);
  Menu_ActionSetValue_Anlage_Wf3_Volumenstromueberwachung_Status_Ruecksetzen_1(nullptr);
  EXPECT_EQ(Values_GetById(reset), 1);
}

TEST_F(MenuActionsTest, RemovingTheCardAsksTheWorker) {
  Values_SetRawById(ValueId_SDKarte_Anfrage_KarteEntfernen, 0);
  Menu_ActionCommand_SDKarte_KarteEntfernen(nullptr);
  EXPECT_EQ(Values_GetById(ValueId_SDKarte_Anfrage_KarteEntfernen), 1);
}

TEST_F(MenuActionsTest, LanguageGoesBackOnlyFromTheLanguageMenu) {
  Menu_Enter(MENU_Hauptmenu);
  Menu_ActionMenuJump_Sprache(nullptr);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache);
  Menu_ActionSetLanguage_fi(nullptr);
  EXPECT_EQ(Values_GetById(ValueId_Language), 5);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  // The current menu is now the main menu, so the language changes from 5 to 6 without a step
  // back.
  Menu_ActionSetLanguage_nl(nullptr);
  EXPECT_EQ(Values_GetById(ValueId_Language), 6);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  Values_SetById(ValueId_Language, 0);
}

TEST_F(MenuActionsTest, ModuleSwitchOpensTheModuleMenuOnlyWhenSwitchedOn) {
  Menu_Enter(MENU_EingaengeAusgaenge_Module);
  Values_SetRawById(Values_FindIdByName("Modul2_Aktiviert"), 0);
  Menu_ActionExpression_7334d89a65afd1563b97670271408dd1(nullptr);
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Modul2_Aktiviert")), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ModulVorhanden);
  // Returns to the module list, so that the second call, which switches 1 back to 0, starts from
  // the same menu as the first.
  Menu_ActionMenuBack(nullptr);
  Menu_ActionExpression_7334d89a65afd1563b97670271408dd1(nullptr);
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Modul2_Aktiviert")), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EingaengeAusgaenge_Module);
}

}  // namespace
