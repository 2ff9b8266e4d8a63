// The menu engine's stack and selection, and value editing by key sequences.
#include <gtest/gtest.h>

#include "../ui/GfxTestScreen.h"
#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "bus/Bus_Nachbarn.h"
#include "Tvm_Calendar.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Render.h"

namespace {

// Each test runs between two calls of ResetMenus, so the stack, selection and return callbacks of
// one test do not reach the next. The order mirrors itself: the menus are reset after the value
// store is set up and before it is taken down.
struct MenuEngineTest : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
  }
  void TearDown() override {
    ResetMenus();
    ValuesStateFixture::TearDown();
  }
  // Sends the codes one after the other straight through Menu_Dispatch, without a queue, so the
  // effect of each can be checked as soon as the call returns.
  static void Keys(std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) Menu_Dispatch(c, 0, 0);
  }
};

// Counts the calls of both callbacks below. It outlives a single test, so a test sets it to 0
// before the step it wants to count.
int32_t calls = 0;
int32_t KeepShown(uint16_t, uint16_t, uint32_t) {
  ++calls;
  return 1;
}
int32_t LetGo(uint16_t, uint16_t, uint32_t) {
  ++calls;
  return 0;
}

TEST_F(MenuEngineTest, ListMovesWithAndWithoutWrap) {
  Menu_Enter(MENU_Hauptmenu);
  Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  const int32_t last = static_cast<int32_t>(Menu_GetVisibleCount()) - 1;
  ASSERT_GT(last, 4);
  // Three steps more than there are rows, so the last ones are tried on the last row itself.
  for (int i = 0; i < last + 3; ++i) Menu_MoveSelection(1, 0);
  EXPECT_EQ(Menu_GetSelection(), last) << "without wrap the last row stays";
  // The selection is an index into the whole list, the cursor row a place on the page. The last
  // index is above 4 here and the cursor still stands in row 3, so the list has scrolled.
  EXPECT_EQ(Menu_GetCursorRow(), 3u);
  // Wrapping lands on row 1 and passes over row 0 in both directions.
  Menu_MoveSelection(1, 1);
  EXPECT_EQ(Menu_GetSelection(), 1);
  EXPECT_EQ(Menu_GetCursorRow(), 1u);
  Menu_MoveSelection(-1, 1);
  EXPECT_EQ(Menu_GetSelection(), last);
}

TEST_F(MenuEngineTest, StackReturnsToTheRowItLeftAndCallbacksDecide) {
  Menu_Enter(MENU_Hauptmenu);
  Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  Menu_MoveSelection(1, 0);
  Menu_MoveSelection(1, 0);
  // Two moves lead away from the row selected on entry. A return that merely selected that row
  // afresh would not give this item back.
  const MenuItem* row = Menu_GetSelectedItem();
  calls = 0;
  Menu_PushAndEnter(MENU_Sprache, KeepShown, 7);
  Menu_Back();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache) << "a callback answering non-zero keeps the menu";
  // Replaces the callback of the level that is still open, so the second Back asks LetGo and may
  // leave.
  Menu_SetReturnCallback(LetGo, 0);
  Menu_Back();
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Menu_GetSelectedItem(), row);
  EXPECT_EQ(Menu_GetStackDepth(), 0u);

  // A full stack refuses the push instead of losing its return callback.
  for (uint32_t i = 0; i < MENU_STACK_DEPTH; ++i) Menu_Jump(MENU_Sprache);
  EXPECT_EQ(Menu_GetStackDepth(), MENU_STACK_DEPTH);
  // Menu_Enter changes the menu shown but takes nothing off the stack. The stack is therefore
  // still full when the push is tried, and the refusal answers 0 and leaves the current menu
  // alone.
  Menu_Enter(MENU_Hauptmenu);
  EXPECT_EQ(Menu_PushAndEnter(MENU_Sprache, LetGo, 0), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);

  // PushOnly leaves no callback of an earlier push in its slot.
  ResetMenus();
  // Leaves KeepShown behind in the first slot. If PushOnly did not clear it, the Back below would
  // call it, count 1 and stay where it is.
  Menu_PushAndEnter(MENU_Sprache, KeepShown, 1);
  Menu_Return(0, 1);
  Menu_PushOnly(MENU_Hauptmenu);
  calls = 0;
  Menu_Back();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

TEST_F(MenuEngineTest, IdleCountStopsAtOneThousand) {
  for (int i = 0; i < 1005; ++i) Menu_PostTick();
  EXPECT_EQ(Menu_GetIdleTicks(), 1000);
  Menu_PumpEvents();
  Menu_ResetIdleCount();
  EXPECT_EQ(Menu_GetIdleTicks(), 0);
}

// The number dialog: up three times, OK shows the value for confirmation,
// the second OK writes it; back and the time-out write nothing.
TEST_F(MenuEngineTest, NumberEditWritesOnlyAfterConfirmation) {
  const ValueId tage = ValueId_Urlaubsfunktion_Tage;
  Values_SetRawById(tage, 0);
  Menu_Enter(MENU_Hauptmenu);
  Menu_StartEditById(tage, MENU_EditNumberValue, 0);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_EditNumberValue);
  // Three different keys count as up, so the draft goes 0, 1, 2, 3. The OK then leads to the
  // confirmation, which the edit field -1 marks, with the stored value still 0.
  Keys({MENU_KEY_PREV, MENU_KEY_RIGHT, MENU_KEY_UP_ALT, MENU_KEY_OK});
  EXPECT_EQ(Menu_GetEditState()->value, 3);
  EXPECT_EQ(Menu_GetEditField(), -1);
  EXPECT_EQ(Values_GetById(tage), 0);
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Values_GetById(tage), 3);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);

  struct Case {
    uint16_t code, param;
  } ends[] = {{MENU_KEY_BACK, 0}, {MENU_EVENT_TICK, 11}};
  // Each round starts at the stored 3 and raises the draft to 5. Finding 3 afterwards shows that
  // the draft was dropped.
  for (const Case& c : ends) {
    Menu_StartEditById(tage, MENU_EditNumberValue, 0);
    Keys({MENU_KEY_PREV, MENU_KEY_PREV});
    Menu_EditOk(MENU_EDIT_CONFIRM);
    Menu_Dispatch(c.code, c.param, 0);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu) << c.code;
    EXPECT_EQ(Values_GetById(tage), 3) << c.code;
  }
  // A tick of 10 keeps the dialog; unchanged OK accepts at once.
  Menu_StartEditById(tage, MENU_EditNumberValue, 0);
  Menu_Dispatch(MENU_EVENT_TICK, 10, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_EditNumberValue);
  Keys({MENU_KEY_OK});
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

TEST_F(MenuEngineTest, StepsStopAtTheLimitsAndNeverHang) {
  const ValueId tage = ValueId_Urlaubsfunktion_Tage;  // 0 .. 200, step 1, no wrap
  Menu_Enter(MENU_Hauptmenu);
  struct Case {
    int32_t start, direction, expect;
  } cases[] = {{200, 1, 200}, {0, -1, 0}, {199, 1, 200}, {5, -1, 4}};
  for (const Case& c : cases) {
    // The start value is handed in, so the limits can be tried without storing anything. 199 may
    // still step to 200, while 200 stays.
    Menu_StartEdit(tage, static_cast<uint32_t>(c.start), MENU_EditNumberValue, 0);
    Menu_StepNumber(c.direction);
    EXPECT_EQ(Menu_GetEditState()->value, c.expect) << c.start << " " << c.direction;
    Menu_Back();
  }
}

TEST_F(MenuEngineTest, CodeEntryWrapsEachDigitAndReturnsAfterTheFourth) {
  Menu_Enter(MENU_Hauptmenu);
  Menu_StartEdit(ValueId_Bedienercode, 0, MENU_EditNumberValue, 0);
  // The code handler gets its events directly, because the dialog opened above is the number
  // dialog.
  Menu_HandleCodeKeys(MENU_EVENT_ENTERED, 0, 0);
  // Down from 0 makes the first digit 9 without touching the others: 0000 becomes 9000. After the
  // OK, two steps up turn the second digit into 2, giving 9200.
  Menu_HandleCodeKeys(MENU_KEY_NEXT, 0, 0);
  EXPECT_EQ(Menu_GetEditState()->value, 9000);
  Menu_HandleCodeKeys(MENU_KEY_OK, 0, 0);
  Menu_HandleCodeKeys(MENU_KEY_PREV, 0, 0);
  Menu_HandleCodeKeys(MENU_KEY_PREV, 0, 0);
  EXPECT_EQ(Menu_GetEditState()->value, 9200);
  // These pass the second, third and fourth digit. The entered code stays in the edit state after
  // the dialog has closed.
  for (int i = 0; i < 3; ++i) Menu_HandleCodeKeys(MENU_KEY_OK, 0, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Menu_GetEditState()->value, 9200);
}

TEST_F(MenuEngineTest, DatesStayInTheirMonthAndYears) {
  // Field 0 is the year, 1 the month, 2 the day. A month step from 31 January gives 1 February, as
  // February has no 31st, and December goes to January of the same year. Days wrap within the
  // month, with 29 February reached in 2020, and years stop at 2001 and 2050.
  struct Case {
    int field, y, m, d, direction, ey, em, ed;
  } cases[] = {
      {1, 2019, 1, 31, 1, 2019, 2, 1},  {1, 2019, 1, 15, 1, 2019, 2, 15}, {1, 2019, 12, 5, 1, 2019, 1, 5},
      {2, 2019, 2, 28, 1, 2019, 2, 1},  {2, 2019, 3, 1, -1, 2019, 3, 31}, {0, 2001, 6, 1, -1, 2001, 6, 1},
      {0, 2050, 6, 1, 1, 2050, 6, 1},   {2, 2020, 2, 28, 1, 2020, 2, 29},
  };
  for (const Case& c : cases) {
    MenuEditState* e = Menu_GetEditState();
    e->value = static_cast<int32_t>(Time_MakeSeconds(c.y, c.m, static_cast<uint32_t>(c.d), 0, 0, 0));
    Menu_SetEditField(c.field);
    Menu_StepDate(c.direction);
    int y = 0, m = 0, d = 0;
    Time_SplitSeconds(static_cast<uint32_t>(e->value), &y, &m, &d, nullptr, nullptr, nullptr, nullptr);
    // Packs a date into one number, 2019-02-01 into 20190201, so one comparison covers all three
    // parts.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.ey * 10000 + c.em * 100 + c.ed) << c.field << " " << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST_F(MenuEngineTest, BarPositionsIn64BitsAndCentredWithoutARange) {
  ValueInfo& info = Menu_GetEditState()->info;
  // The range is 4,000,000,000 wide, more than a signed 32-bit difference can hold.
  info.baseMin = -2000000000;
  info.baseMax = 2000000000;
  EXPECT_EQ(Menu_BarX(2000000000), 117);
  EXPECT_EQ(Menu_BarX(-2000000000), 5);
  // An empty range would mean dividing by zero. The mark goes to the middle of the 128 px display
  // instead.
  info.baseMin = info.baseMax = 7;
  EXPECT_EQ(Menu_BarX(7), 64);
}

// A snapshot of the list page: title underlined, the selection marker in the
// cursor row and the submenu chevrons at the right end.
TEST_F(MenuEngineTest, ListPageSnapshot) {
  gfxtest::NewScreen();
  Menu_Enter(MENU_Hauptmenu);
  Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  Menu_MoveSelection(1, 0);
  Menu_DrawList(&Font_Small, &Font_Normal, 1);
  EXPECT_EQ(gfxtest::Region(0, 15, 128, 1), std::string(128, '#'));
  // Rows are 16 px high and start at y 16, so the selected second one starts at 32 and its marker
  // covers y 36 to 44. The check below looks at the same height in the first row, y 20.
  EXPECT_EQ(gfxtest::Region(0, 32 + 13 - 9, 8, 9), "##......|###.....|####....|#####...|######..|#####...|####....|###.....|##......");
  EXPECT_EQ(gfxtest::Region(0, 16 + 4, 8, 1), "........") << "the marker left the first row";
  int chevron = 0;
  for (int x = 110; x < 128; ++x) chevron += gfxtest::Lit(x, 16 + 8);
  EXPECT_GT(chevron, 0);
}

}  // namespace

namespace {
// The menu ids that remote mode of the bus names are those of the menu table.
TEST(MenuIds, BusRemoteModeNamesTheTablesMenus) {
  // The same two numbers exist under two sets of names. Renumbering one set without the other
  // fails here.
  EXPECT_EQ(MENU_ID_HAUPTMENU, MENU_Hauptmenu);
  EXPECT_EQ(MENU_ID_BULK_VALUE_TRANSACTION, MENU_BulkValueTransactionInProgress);
}
}  // namespace
