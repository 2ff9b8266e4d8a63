// The edit dispatcher with the access levels, the jumps through a value, the
// reset to defaults, the heat meter's reset and the create, save and delete
// of an optional function through its menus.
#include <gtest/gtest.h>

#include "../heizung/AnlageWfTestUmgebung.h"
#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "fake/FakeDevices.h"
#include "menu/Menu_Assistent.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Kommandos.h"
#include "menu/Menu_Predicates.h"
#include "wmz/Wmz_Slots.h"

namespace {

// Starts each test in the main menu with an empty stack and commissioning marked as finished. With
// that value at 0 the device would count as not yet commissioned, the state the reset to defaults
// below brings about. TearDown undoes the menus first, while devices and values still exist.
struct MenuKommandos : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::ResetDevices();
    fake::Devices().bound.insert("Display");
    ResetMenus();
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
    Menu_Enter(MENU_Hauptmenu);
    Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  }
  void TearDown() override {
    ResetMenus();
    fake::ResetDevices();
    ValuesStateFixture::TearDown();
  }
  static void Keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) Menu_Dispatch(c, 0, 0);
  }
  // The first stored value whose format code is f (0 when none).
  static ValueId OfFormat(uint16_t f, ValueId not1 = 0, ValueId not2 = 0) {
    // Walks the ids upwards and passes over those without a record or without a variable behind
    // them, the two excluded ids and the range 54 to 63. A caller must check for 0, since no match
    // is a possible result.
    for (uint32_t id = 1; id < 32768; ++id) {
      const ValueRecord* r = Values_FindRecordById(static_cast<ValueId>(id));
      if (r == nullptr || r->storage.variable == nullptr || id == not1 || id == not2) continue;
      if (id >= 54 && id <= 63) continue;
      ValueInfo info{};
      Values_DescribeById(static_cast<ValueId>(id), 0, &info);
      if (info.kind == f) return static_cast<ValueId>(id);
    }
    return 0;
  }
};

// Who may edit what, level by level; an edit that is allowed opens, any
// other is refused without a trace.
TEST_F(MenuKommandos, PermissionMatrixAtLevelsZeroToFour) {
  // The character at position level tells whether the edit is allowed: "00111" refuses levels 0
  // and 1 and allows 2 to 4.
  struct Zeile {
    const char* was;
    ValueId id;
    const char* erlaubt;  // level 0..4
  };
  const ValueId relais = OfFormat(143);
  // Schema and Urlaubsfunktion_Tage are excluded because they have rows of their own with other
  // rights, from level 2 and from level 0. A plain number needs level 1.
  const ValueId zahl = OfFormat(130, ValueId_Schema, ValueId_Urlaubsfunktion_Tage);
  ASSERT_NE(relais, 0);
  ASSERT_NE(zahl, 0);
  const Zeile zeilen[] = {
      {"Schema", ValueId_Schema, "00111"},
      {"Solar_SystemId", ValueId_Solar_SystemId, "00111"},
      {"Language", ValueId_Language, "11111"},
      {"Systemzeit", ValueId_Systemzeit, "11111"},
      {"EinheitenSelector", ValueId_EinheitenSelector, "11111"},
      {"Urlaubsfunktion_Tage", ValueId_Urlaubsfunktion_Tage, "11111"},
      {"Relais_Alle_Handbetrieb", ValueId_Relais_Alle_Handbetrieb, "11111"},
      {"relay reference", relais, "00111"},
      {"plain number", zahl, "01111"},
  };
  for (const Zeile& z : zeilen) {
    for (uint8_t level = 0; level <= 4; ++level) {
      SCOPED_TRACE(std::string(z.was) + " at level " + std::to_string(level));
      Anzeige_SetAccessLevel(level);
      const bool erlaubt = z.erlaubt[level] == '1';
      // The predicate and the command must agree. An allowed edit puts one level on the stack, a
      // refused one leaves depth 0 and the main menu.
      EXPECT_EQ(Menu_IsEditAllowed(z.id), erlaubt ? 1 : 0);
      Menu_EditValue(z.id);
      EXPECT_EQ(Menu_GetStackDepth(), erlaubt ? 1u : 0u);
      EXPECT_EQ(Menu_GetCurrentMenuId() != MENU_Hauptmenu, erlaubt);
      // Closes the dialog an allowed edit has opened, so the depth at the next level is counted
      // from 0 again.
      ResetMenus();
      Menu_Enter(MENU_Hauptmenu);
    }
  }
}

TEST_F(MenuKommandos, DispatcherPicksTheEditOfTheValue) {
  struct Zeile {
    ValueId id;
    uint16_t edit;
    // The menu that asks before the value is written, 0 when the dialog has no separate question.
    uint16_t bestaetigung;
  };
  const Zeile zeilen[] = {
      {ValueId_Schema, MENU_EditSchema, MENU_ConfirmSave},
      {ValueId_Solar_SystemId, MENU_EditSolarSystemId, MENU_ConfirmSave},
      {ValueId_Systemzeit, MENU_EditTimeValue, 0},
      {ValueId_Systemdatum, MENU_EditDateTimeValue, 0},
      {ValueId_Urlaubsfunktion_Tage, MENU_EditNumberValue, 0},
      {static_cast<ValueId>(17341), MENU_EditNumberValueDigitwise, MENU_ConfirmSave},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.id);
    ResetMenus();
    Menu_Enter(MENU_Hauptmenu);
    // The lowest level at which every row can be edited, as Schema and Solar_SystemId are refused
    // below it.
    Anzeige_SetAccessLevel(2);
    Menu_EditValue(z.id);
    EXPECT_EQ(Menu_GetCurrentMenuId(), z.edit);
    EXPECT_EQ(Menu_GetEditState()->valueId, z.id);
    EXPECT_EQ(Menu_GetEditState()->nextMenu, z.bestaetigung);
    // A save question starts on yes, so OK alone saves. The delete and reset questions further
    // down start on no and need MENU_KEY_PREV first.
    if (z.bestaetigung != 0) {
      EXPECT_EQ(Menu_GetEditState()->answer, 1);
    }
  }
}

// Putting every relay to Auto is offered, and written only when confirmed.
TEST_F(MenuKommandos, AllRelaysToAutoIsWrittenOnlyWhenConfirmed) {
  Values_SetRawById(ValueId_Relais_Alle_Handbetrieb, 0);
  // Empties the log so that a write found later can only come from this edit.
  StoreRequestLog::Entries().clear();
  Menu_EditValue(ValueId_Relais_Alle_Handbetrieb);
  // The dialog opens with the proposed 1, not with the stored 0.
  EXPECT_EQ(Menu_GetEditState()->value, 1);
  Keys({MENU_KEY_BACK});
  EXPECT_EQ(Values_GetById(ValueId_Relais_Alle_Handbetrieb), 0);
  // The value alone would not reveal a write of the same 0, so the log is checked as well.
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
  Menu_EditValue(ValueId_Relais_Alle_Handbetrieb);
  // Presses OK until the main menu is back, however many confirmations lie between. The limit of
  // three keeps a dialog that does not close from hanging the test.
  for (int i = 0; i < 3 && Menu_GetCurrentMenuId() != MENU_Hauptmenu; ++i) Keys({MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Relais_Alle_Handbetrieb), 1);
}

TEST_F(MenuKommandos, JumpThroughAValueOnlyToAMenu) {
  const ValueId ziel = ValueId_Anlage_SortierteWf1_StatusMenuId;
  const MenuItem zeile{nullptr, 0, 0, 0, ziel, Menu_ActionCommand_ExtraRefMenuJump};
  // None of these numbers is a menu, so the jump is refused and the main menu stays. The value is
  // followed only once it holds MENU_Status.
  for (int32_t wert : {1000, 993, -1}) {
    Values_SetRawById(ziel, wert);
    Menu_ActionCommand_ExtraRefMenuJump(&zeile);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu) << wert;
  }
  Values_SetRawById(ziel, MENU_Status);
  Menu_ActionCommand_ExtraRefMenuJump(&zeile);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Status);
}

TEST_F(MenuKommandos, LeaveMenusClosesAtMostTenLevels) {
  // Twelve levels, all of them above the main menu and, apart from it, showing only the two menus
  // named in the call.
  for (int i = 0; i < 12; ++i) Menu_Jump(i % 2 == 0 ? MENU_Status : MENU_Sprache);
  Menu_LeaveMenus(MENU_Status, MENU_Sprache);
  // Twelve levels less the ten one call may close leave 2. The second call closes these and stops
  // at the main menu, which is neither of the two.
  EXPECT_EQ(Menu_GetStackDepth(), 2u);
  Menu_LeaveMenus(MENU_Status, MENU_Sprache);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

TEST_F(MenuKommandos, ResetToDefaultsAsksAndOnYesRestartsTheWizard) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 9);
  // Level 1 is below what the wizard needs, so the check at the end shows that the level was
  // raised on the way.
  Anzeige_SetAccessLevel(1);
  Menu_ActionCommand_ResetToDefaults(nullptr);
  // The question starts on no, so OK alone declines it. Further down, MENU_KEY_PREV moves to yes
  // first.
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Urlaubsfunktion_Tage), 9) << "no keeps everything";
  EXPECT_EQ(Values_GetById(ValueId_InbetriebnahmeAbgeschlossen), 1);
  Menu_ActionCommand_ResetToDefaults(nullptr);
  Keys({MENU_KEY_PREV, MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(ValueId_Urlaubsfunktion_Tage), 0);
  EXPECT_EQ(Values_GetById(ValueId_InbetriebnahmeAbgeschlossen), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Inbetriebnahme);
  // The wizard opens its first row whatever level the reset came from.
  Menu_PumpEvents();
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache);
  EXPECT_GE(Anzeige_GetAccessLevel(), 2);
}

TEST_F(MenuKommandos, HeatMeterResetClearsTheTotalsOfTheRowsMeterOnly) {
  WmzTeilB* b2 = Wmz_TeilB(Wmz_Get(2)->knoten);
  // Meter 3 is the control: its total of 7 has to survive the reset of meter 2.
  WmzTeilB* b3 = Wmz_TeilB(Wmz_Get(3)->knoten);
  b2->Wert_Wh = 500;
  b2->Wert_GWh = 2;
  b2->Status = 0x03;
  b3->Wert_Wh = 7;
  // The row carries no meter number as such. The command has to find meter 2 from the value id the
  // row refers to.
  const MenuItem zeile{nullptr, 0, 0, 0, Values_FindIdByName("Wmz2_Nr"), nullptr};
  Menu_ActionCommand_WmzX_ResetWert(&zeile);
  Keys({MENU_KEY_PREV, MENU_KEY_OK});
  EXPECT_EQ(b2->Wert_Wh, 0u);
  EXPECT_EQ(b2->Wert_GWh, 0u);
  // Only bit 0 is cleared, 0x03 becomes 0x02, so the other status bit outlives the reset.
  EXPECT_EQ(b2->Status, 0x02);
  EXPECT_EQ(b3->Wert_Wh, 7u);
}

// The row of the menu whose action is a (nullptr when none).
const MenuItem* RowOf(uint16_t menu, MenuAction a) {
  // Searches the table itself and not the visible rows, so a row that is hidden at the moment is
  // found too. With several matches the first one wins.
  const MenuRecord& record = Menu_Records[menu];
  for (uint32_t i = 0; i < record.count; ++i)
    if (record.items[i].action == a) return &record.items[i];
  return nullptr;
}

// The function control's reset asks first and, on yes only, raises the
// restart check's reset request, which its next pass takes and clears the
// restart count by.
TEST_F(MenuKommandos, FunctionControlResetRequestsTheRestartCountsReset) {
  const MenuItem* row = RowOf(MENU_Solar_Funktionskontrolle, Menu_ActionCommand_Solar_Funktionskontrolle_ConfirmReset);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->secondValue, ValueId_Solar_Funktionskontrolle_Neustarts_Basis_Ruecksetzen);
  for (bool yes : {false, true}) {
    // Cleared for each answer, so a 1 can only come from the yes of the same round.
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Neustarts_Basis_Ruecksetzen, 0);
    Menu_Enter(MENU_Solar_Funktionskontrolle);
    Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
    row->action(row);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ConfirmDelete);
    Keys({yes ? MENU_KEY_PREV : MENU_KEY_NEXT, MENU_KEY_OK});
    EXPECT_EQ(Values_GetById(ValueId_Solar_Funktionskontrolle_Neustarts_Basis_Ruecksetzen), yes ? 1 : 0) << yes;
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Solar_Funktionskontrolle);
  }
}

// "Einheiten" on a heat meter's status page opens the edit of that meter's
// unit of the alternative display; the reset rows each read their own.
TEST_F(MenuKommandos, HeatMeterStatusPageEditsItsUnitAndNamesEachReset) {
  Anzeige_SetAccessLevel(2);
  const MenuItem* row = RowOf(MENU_Status_Wmz2, Menu_ActionCommand_EditExtraValue);
  ASSERT_NE(row, nullptr);
  const ValueId unit = Values_FindIdByName("Wmz2_AlternativAnzeigeEinheit");
  EXPECT_EQ(row->secondValue, unit);
  Menu_Enter(MENU_Status_Wmz2);
  Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  row->action(row);
  EXPECT_NE(Menu_GetCurrentMenuId(), MENU_Status_Wmz2);
  EXPECT_EQ(Menu_GetEditState()->valueId, unit);

  const MenuRecord& page = Menu_Records[MENU_Status_Wmz2];
  // Compares each pair of rows after row 0 once. The texts are compared by content, so two
  // separate strings with the same wording fail as well.
  for (uint32_t i = 1; i < page.count; ++i)
    for (uint32_t j = i + 1; j < page.count; ++j)
      EXPECT_STRNE(page.items[i].text->text[0], page.items[j].text->text[0]) << i << " " << j;
}

// Fixture for tests that create and delete objects of the installation. The menus work on the
// display's environment, so the one built by the base class is copied there, which must wait until
// its SetUp has run. The tests then look up the results through Anzeige_GetUmgebung.
struct MenuObjekte : anlagetest::Fixture {
  void SetUp() override {
    anlagetest::Fixture::SetUp();
    ResetMenus();
    Anzeige_CopyUmgebung(env);
    Anzeige_SetAccessLevel(2);
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  }
  void TearDown() override {
    ResetMenus();
    anlagetest::Fixture::TearDown();
  }
  static void Keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) Menu_Dispatch(c, 0, 0);
  }
  // "Ignorieren" on each warning of a sensor without input before a save.
  static void IgnoreSensorWarnings() {
    // Ignoring one warning can bring up the next, so this repeats until another menu shows, at
    // most 16 times. A failed ASSERT leaves only this helper, so the caller still has to check
    // which menu it is in.
    for (int i = 0; i < 16 && Menu_GetCurrentMenuId() == MENU_WarnungNichtKonfigurierteSensorRef; ++i) {
      ASSERT_TRUE(Select(Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Ignorieren));
      Keys({MENU_KEY_OK});
    }
  }
  // Selects the row of the current menu whose action is a.
  static bool Select(MenuAction a) {
    // Looks at visible rows only, from row 1 on, and returns false when the row is hidden or
    // absent. It moves the selection without triggering the action; the caller sends OK for that.
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      if (Menu_GetVisibleState(i)->item->action == a) {
        Menu_SelectItem(Menu_GetVisibleState(i)->item);
        return true;
      }
    }
    return false;
  }
};

TEST_F(MenuObjekte, CreateSaveAndDeleteThroughTheMenus) {
  Umgebung* anzeige = Anzeige_GetUmgebung();
  Menu_Enter(MENU_Anlage);
  Menu_Jump(MENU_Anlage_NeueWahlfunktion);
  // Has to be asked before the create: it is the key the next function of this type will get, and
  // the checks below find the new function by it.
  const uint16_t key = NeuerKey(ANLAGE_WF_BOILERLADUNG);
  const MenuItem* zeile = nullptr;
  for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
    const MenuItem* it = Menu_GetVisibleState(i)->item;
    if (it->secondValue == ValueId_Anlage_NeueWfTypeBoilerladung_Name) zeile = it;
  }
  ASSERT_NE(zeile, nullptr);
  zeile->action(zeile);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_Wf1_Boilerladung);
  // The function exists as soon as it is created but counts as new until it is saved.
  EXPECT_EQ(Anlage_IsWfNew(anzeige, key), 1);
  EXPECT_EQ(Menu_IsAnlageWfNeu(Menu_GetVisibleState(1)->item), 1);
  // The new list is gone from under the object's menu.
  EXPECT_EQ(Menu_IsOnStack(MENU_Anlage_NeueWahlfunktion), 0);

  ASSERT_TRUE(Select(Menu_ActionCommand_Anlage_SpeichereWf));
  Keys({MENU_KEY_OK});
  // The new function has no sensors yet: the warnings come first.
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WarnungNichtKonfigurierteSensorRef);
  IgnoreSensorWarnings();
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_ConfirmSave);
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Anlage_IsWfNew(anzeige, key), 0);
  EXPECT_EQ(Anlage_FindFunction(anzeige, 3, key), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage);

  // The function's status page under its menu: deleting closes both.
  Menu_Jump(MENU_Status_Anlage_Wf1_Boilerladung);
  Menu_Jump(MENU_Anlage_Wf1_Boilerladung);
  ASSERT_TRUE(Select(Menu_ActionCommand_Anlage_LoescheWf));
  // The first OK triggers the delete row, MENU_KEY_PREV moves the question from no to yes, and the
  // second OK confirms.
  Keys({MENU_KEY_OK, MENU_KEY_PREV, MENU_KEY_OK});
  EXPECT_EQ(Anlage_FindFunction(anzeige, 3, key), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage);
  EXPECT_EQ(Menu_IsOnStack(MENU_Anlage_Wf1_Boilerladung), 0);
}

// No to the save question of a new object: the object goes with its menu,
// and no second question comes.
TEST_F(MenuObjekte, SavingANewObjectAnsweredNoDropsIt) {
  Umgebung* anzeige = Anzeige_GetUmgebung();
  Menu_Enter(MENU_Anlage);
  Menu_Jump(MENU_Anlage_NeueWahlfunktion);
  const uint16_t key = NeuerKey(ANLAGE_WF_BOILERLADUNG);
  // The type's value id stands in the fourth field here, and the command is called directly, so
  // the row needs no action.
  const MenuItem zeile{nullptr, 0, 0, ValueId_Anlage_NeueWfTypeBoilerladung_Name, 0, nullptr};
  Menu_ActionCommand_Anlage_NeueWf(&zeile);
  ASSERT_EQ(Anlage_IsWfNew(anzeige, key), 1);
  ASSERT_TRUE(Select(Menu_ActionCommand_Anlage_SpeichereWf));
  Keys({MENU_KEY_OK});
  IgnoreSensorWarnings();
  // The save question starts on yes, so MENU_KEY_NEXT is needed to reach no.
  Keys({MENU_KEY_NEXT, MENU_KEY_OK});
  EXPECT_EQ(Anlage_FindFunction(anzeige, 3, key), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage);
  EXPECT_EQ(Menu_GetStackDepth(), 0u);
}

TEST_F(MenuObjekte, FailedCreateLeavesTheMenus) {
  Menu_Enter(MENU_Anlage);
  Menu_Jump(MENU_Anlage_NeueWahlfunktion);
  // With 0 in both value fields the row names no function type, so nothing can be created. The
  // list stays open at depth 1, with no object menu on top.
  const MenuItem leer{nullptr, 0, 0, 0, 0, Menu_ActionCommand_Anlage_NeueWf};
  Menu_ActionCommand_Anlage_NeueWf(&leer);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_NeueWahlfunktion);
  EXPECT_EQ(Menu_GetStackDepth(), 1u);
}

}  // namespace
