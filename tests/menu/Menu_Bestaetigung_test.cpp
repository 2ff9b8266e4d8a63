// The yes/no confirmations and the edit screens of the scheme and the solar
// system number, driven by keys as the user presses them.
#include <gtest/gtest.h>

#include "../ui/GfxTestScreen.h"
#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "fake/FakeDevices.h"
#include "menu/Menu_Assistent.h"
#include "menu/Menu_Bestaetigung.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Kommandos.h"

namespace {

// Holds what the callback was given. The choice starts at 99, which is neither no (0) nor yes (1),
// so a test can tell "never called" from "answered no".
struct Aufruf {
  int anzahl = 0;
  uint32_t wahl = 99;
};
// The callback receives only the row and the choice, so it has no way to carry a test's own
// record. The record therefore lives at file scope, and SetUp clears it.
Aufruf aufruf;
void Merke(const MenuItem*, uint32_t wahl) {
  ++aufruf.anzahl;
  aufruf.wahl = wahl;
}

struct MenuBestaetigung : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::ResetDevices();
    fake::Devices().bound.insert("Display");
    gfxtest::NewScreen();
    // Menus are reset before the main menu is entered, so no dialog or stack entry from an earlier
    // test lies beneath it.
    ResetMenus();
    aufruf = Aufruf{};
    Menu_Enter(MENU_Hauptmenu);
    Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  }
  // Undoes SetUp from the top down: menus first, the value store last.
  void TearDown() override {
    ResetMenus();
    fake::ResetDevices();
    ValuesStateFixture::TearDown();
  }
  // Sends the keys one after another. The tests read the menu state straight afterwards, without
  // pumping events.
  static void Keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) Menu_Dispatch(c, 0, 0);
  }
};

TEST_F(MenuBestaetigung, SaveWithYesPresetShowsRowOneAndOkAnswersYes) {
  // The second argument is the preset row: 1 opens the question at yes, and the selection below
  // reads the same 1.
  Menu_ConfirmSave(nullptr, 1, Merke);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ConfirmSave);
  EXPECT_EQ(Menu_GetSelection(), 1);
  Menu_DrawConfirm(&Font_Small, &Font_Normal);
  // The filled radio mark is on the yes row, the no row's is empty.
  const int y1 = 16 + static_cast<int>(Font_Normal.baseline) - 9;
  // The rows start at 16 and 32. Adding the baseline and taking off 9 gives the top of a 9-pixel
  // mark that stands on the text's baseline.
  const int y2 = 32 + static_cast<int>(Font_Normal.baseline) - 9;
  EXPECT_GT(gfxtest::Region(10, y1, 9, 9).find("#####"), 0u);
  EXPECT_NE(gfxtest::Region(10, y1, 9, 9), gfxtest::Region(10, y2, 9, 9));
  Keys({MENU_KEY_OK});
  EXPECT_EQ(aufruf.anzahl, 1);
  EXPECT_EQ(aufruf.wahl, 1u);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

// Every way out of a confirmation: the keys that choose, OK and back.
TEST_F(MenuBestaetigung, KeysChooseOkAnswersBackAnswersNothing) {
  // One way out of a dialog. The openers are lambdas without captures, so they convert to the
  // plain function pointer in this struct.
  struct Fall {
    const char* wie;
    void (*oeffne)();
    std::initializer_list<uint16_t> tasten;
    int anzahl;
    uint32_t wahl;
  };
  // Delete opens at no, so OK at once answers 0 and one step up answers 1. Save is opened at yes,
  // so left takes it to 0. Where back is pressed the callback stays unused, which shows as 0 calls
  // and the untouched 99.
  const Fall faelle[] = {
      {"delete, OK at once", [] { Menu_ConfirmDelete(nullptr, Merke); }, {MENU_KEY_OK}, 1, 0},
      {"delete, up then OK", [] { Menu_ConfirmDelete(nullptr, Merke); }, {MENU_KEY_PREV, MENU_KEY_OK}, 1, 1},
      {"start, right then OK", [] { Menu_ConfirmStart(nullptr, Merke); }, {MENU_KEY_RIGHT, MENU_KEY_OK}, 1, 1},
      {"cancel, up down OK", [] { Menu_ConfirmCancel(nullptr, Merke); }, {MENU_KEY_PREV, MENU_KEY_NEXT, MENU_KEY_OK}, 1, 0},
      {"save yes, left then OK", [] { Menu_ConfirmSave(nullptr, 1, Merke); }, {MENU_KEY_LEFT, MENU_KEY_OK}, 1, 0},
      {"save yes, back", [] { Menu_ConfirmSave(nullptr, 1, Merke); }, {MENU_KEY_BACK}, 0, 99},
      {"delete, up then back", [] { Menu_ConfirmDelete(nullptr, Merke); }, {MENU_KEY_PREV, MENU_KEY_BACK}, 0, 99},
      // The global keys do nothing in a dialog.
      {"delete, home then OK", [] { Menu_ConfirmDelete(nullptr, Merke); }, {MENU_KEY_HOME, MENU_KEY_OK}, 1, 0},
  };
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    // SetUp runs once for the whole loop, so the record is cleared here. Otherwise the second case
    // would count 2 calls.
    aufruf = Aufruf{};
    f.oeffne();
    Keys(f.tasten);
    EXPECT_EQ(aufruf.anzahl, f.anzahl);
    EXPECT_EQ(aufruf.wahl, f.wahl);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
    // An empty stack also matters to the next case, which opens its dialog from whatever this one
    // left behind.
    EXPECT_EQ(Menu_GetStackDepth(), 0u);
  }
}

TEST_F(MenuBestaetigung, ResetValueWritesExactlyItsValueOnYesOnly) {
  const ValueId starts = Values_FindIdByName("Heizung_Heizkreis2_Brennerstarts");
  Values_SetRawById(starts, 17);
  // 5 is the value a yes writes. It differs from the stored 17, so either outcome can be read from
  // the value alone.
  Menu_ConfirmResetValue(nullptr, starts, 5);
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(starts), 17) << "no is the preset";
  Menu_ConfirmResetValue(nullptr, starts, 5);
  Keys({MENU_KEY_PREV, MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(starts), 5);
}

// A confirmation left with back takes its callback along: the save question
// the scheme edit enters afterwards writes the scheme and calls nothing.
TEST_F(MenuBestaetigung, CancelledCallbackNeverRunsInALaterConfirmation) {
  Anzeige_SetAccessLevel(2);
  Values_SetRawById(ValueId_Schema, 0);
  Menu_ConfirmDelete(nullptr, Merke);
  // Yes is selected before leaving, so a callback that survived would show up as a call once the
  // later question is answered.
  Keys({MENU_KEY_PREV, MENU_KEY_BACK});
  Menu_EditValue(ValueId_Schema);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_EditSchema);
  // Scheme 0005: three digits kept, the units raised to 5.
  Keys({MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_PREV, MENU_KEY_PREV, MENU_KEY_PREV, MENU_KEY_PREV,
        MENU_KEY_PREV});
  EXPECT_EQ(Menu_GetEditState()->value, 5);
  // The first three OKs each moved on to the next digit; this fourth one ends the entry and leads
  // to the save question.
  Keys({MENU_KEY_OK});
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_ConfirmSave);
  EXPECT_EQ(Menu_GetSelection(), 1) << "the fourth digit opens the question at yes";
  Keys({MENU_KEY_OK});
  EXPECT_EQ(aufruf.anzahl, 0);
  EXPECT_EQ(Values_GetById(ValueId_Schema), 5);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

// A scheme without presets is refused by the entry and by the reaction.
TEST_F(MenuBestaetigung, UnknownSchemeChangesNothing) {
  Anzeige_SetAccessLevel(2);
  Values_SetRawById(ValueId_Schema, 0);
  // The 7 is a marker: if the refused scheme's presets were applied after all, the last check
  // would no longer find it.
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 7);
  // Called while the scheme is still 0, the number the end of the test expects to get back.
  Anzeige_MerkeSchema();
  EXPECT_EQ(Anzeige_IsSchemaBekannt(5), 1);
  EXPECT_EQ(Anzeige_IsSchemaBekannt(9876), 0);
  // 0 is what the value holds at the start, yet it does not count as a known scheme.
  EXPECT_EQ(Anzeige_IsSchemaBekannt(0), 0);
  Menu_EditValue(ValueId_Schema);
  // 9000: the thousands down once from 0.
  Keys({MENU_KEY_NEXT, MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_OK, MENU_KEY_OK});
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EditSchema) << "the entry starts again";
  EXPECT_EQ(Menu_GetEditField(), 0);
  EXPECT_EQ(Menu_GetEditState()->value, 0);
  Keys({MENU_KEY_BACK});
  // Written past the menus, the reaction takes it back and keeps block A.
  Values_SetById(ValueId_Schema, 9876);
  // The write above goes through Values_SetById; the raw setter is used only to prepare values.
  EXPECT_EQ(Values_GetById(ValueId_Schema), 0);
  EXPECT_EQ(Values_GetById(ValueId_Urlaubsfunktion_Tage), 7);
}

TEST_F(MenuBestaetigung, SolarSystemNumberStepsPartsAndNoSystemIsOne) {
  Anzeige_SetAccessLevel(2);
  // The number packs three parts as first * 10000 + second * 100 + third, so 10203 is 1-2-3 and
  // 20201 is 2-2-1.
  Values_SetRawById(ValueId_Solar_SystemId, 10203);
  Menu_EditValue(ValueId_Solar_SystemId);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_EditSolarSystemId);
  EXPECT_EQ(Menu_GetEditState()->nextMenu, MENU_ConfirmSave);
  Keys({MENU_KEY_PREV});
  EXPECT_EQ(Menu_GetEditState()->value, 20201) << "1-2-3 became 2-2-1";
  Menu_DrawEditSolarSystemId();
  EXPECT_GT(gfxtest::LitCount(), 0);
  // Two steps down take the first part from 2 over 1 to 0, the position for no solar system.
  Keys({MENU_KEY_NEXT, MENU_KEY_NEXT});
  EXPECT_EQ(Menu_GetEditState()->value / 10000, 0);
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Menu_GetEditState()->value, 1) << "no solar system, shown as 0";
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ConfirmSave);
  // Only a yes would store the edited 1, so back leaves 10203 in place.
  Keys({MENU_KEY_BACK});
  EXPECT_EQ(Values_GetById(ValueId_Solar_SystemId), 10203);
}

TEST_F(MenuBestaetigung, EditsOpenedByTheWizardNeverTimeOut) {
  // Pumps after each posted tick, so every tick is handled before the next one is queued.
  const auto ticks = [](int n) {
    for (int i = 0; i < n; ++i) {
      Menu_PostTick();
      Menu_PumpEvents();
    }
  };
  Anzeige_SetAccessLevel(2);
  Menu_EditValue(ValueId_Urlaubsfunktion_Tage);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_EditNumberValue);
  ticks(11);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu) << "an edit times out on its own";
  // The same edit is now opened with the wizard's menu beneath it, the one difference from the
  // first half. There 11 ticks were enough to close it; here 100 are not.
  Menu_PushOnly(MENU_Inbetriebnahme);
  Menu_EditValue(ValueId_Urlaubsfunktion_Tage);
  ticks(100);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EditNumberValue);
}

}  // namespace
