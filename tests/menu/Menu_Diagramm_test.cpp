// The heat-quantity chart of a heat meter and the busy screen.
#include <gtest/gtest.h>

#include <string>

#include "../ui/GfxTestScreen.h"
#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Persistents_Locks.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "menu/Menu_Diagramm.h"
#include "menu/Menu_Engine.h"
#include "wmz/Wmz_Slots.h"

namespace {

struct MenuDiagramm : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
    gfxtest::NewScreen();
  }
  void TearDown() override {
    Persistents_LockStore(0);
    ResetMenus();
    ValuesStateFixture::TearDown();
  }
  static WmzTeilB* Zaehler(int n) { return Wmz_TeilB(Wmz_DescriptorOf(n)); }
  // Sets history samples 0.. of meter n (newest first); the rest keep theirs.
  static void Proben(int n, std::initializer_list<int32_t> werte) {
    WmzTeilB* b = Zaehler(n);
    int32_t* v[8] = {&b->Verlauf0_Wh, &b->Verlauf1_Wh, &b->Verlauf2_Wh, &b->Verlauf3_Wh,
                     &b->Verlauf4_Wh, &b->Verlauf5_Wh, &b->Verlauf6_Wh, &b->Verlauf7_Wh};
    int k = 0;
    for (int32_t w : werte) *v[k++] = w;
  }
  static std::string Text(int32_t wh, uint32_t flags) {
    Menu_WmzGraph_EnergieText(0, wh, flags);
    char out[64];
    Values_GetLineUtf8(out, sizeof out);
    return out;
  }
  static MenuItem GraphZeile(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Wmz%d_Verlauf0_Wh", n);
    return MenuItem{nullptr, 0, 0, 0, Values_FindIdByName(name), Menu_ActionCommand_ZeigeWmzGraph};
  }
};

// Each bar is the difference of two neighbouring days modulo the carry-over
// at 10^9 Wh; a day without a sample has no bar.
TEST_F(MenuDiagramm, BarsAreDailyDifferencesAcrossTheCarryOver) {
  Proben(3, {-1, -1, -1, -1, -1, -1, -1, -1});
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Menu_WmzGraph_Balken(3, i), -1) << "a new meter has no bars";

  // The first run records the counter twice: today starts at 0.
  Wmz_Get(3)->verlaufPush(Zaehler(3), false, 0, 123456);
  EXPECT_EQ(Menu_WmzGraph_Balken(3, 6), 0);
  EXPECT_EQ(Menu_WmzGraph_Balken(3, 5), -1);

  struct Case {
    int32_t neuer, aelter, balken;
  } cases[] = {
      {5, 999999999, 6},            // carried over at 10^9 Wh between the two days
      {2500, 1000, 1500},
      {1000, 1000, 0},
      {999999999, 0, 999999999},
  };
  for (const Case& c : cases) {
    Proben(3, {c.neuer, c.aelter});
    EXPECT_EQ(Menu_WmzGraph_Balken(3, 6), c.balken) << c.neuer << " " << c.aelter;
  }
  // The day change moves the samples: yesterday's bar is the old today.
  Proben(3, {2500, 1000, 400});
  Wmz_Get(3)->verlaufPush(Zaehler(3), true, 0, 2600);
  EXPECT_EQ(Menu_WmzGraph_Balken(3, 6), 100);
  EXPECT_EQ(Menu_WmzGraph_Balken(3, 5), 1500);
  EXPECT_EQ(Menu_WmzGraph_Balken(3, 4), 600);
  EXPECT_EQ(Menu_WmzGraph_Balken(3, 7), 0) << "no bar beyond the seventh";
  EXPECT_EQ(Menu_WmzGraph_Balken(3, -1), 0);
  EXPECT_EQ(Menu_WmzGraph_Balken(8, 6), 0) << "no eighth meter";
}

TEST_F(MenuDiagramm, LabelsInKilowattHoursOrMbtu) {
  struct Case {
    int32_t energySelector;
    int32_t wh;
    uint32_t flags;
    const char* text;
  } cases[] = {
      {0, 1999, VALUE_TEXT_NUMBER, "1"},
      {0, 1999, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT, "1 kWh"},
      {0, 999, VALUE_TEXT_NUMBER, "0"},
      {1, 2931, VALUE_TEXT_NUMBER, "10"},
      {1, 2930, VALUE_TEXT_NUMBER, "9"},
      {1, 2931, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT, "10 MBTU"},
      {1, 2931, VALUE_TEXT_UNIT, " MBTU"},
  };
  for (const Case& c : cases) {
    Values_SetRawById(ValueId_EnergySelector, c.energySelector);
    EXPECT_EQ(Text(c.wh, c.flags), c.text) << c.wh;
  }
}

// The title is the meter's name and the unit; a bar above 999,999 Wh is not
// drawn, the others are.
TEST_F(MenuDiagramm, ChartShowsTheChosenMetersBarsUnderItsTitle) {
  const MenuItem fremd{nullptr, 0, 0, 0, ValueId_EnergySelector, Menu_ActionCommand_ZeigeWmzGraph};
  Menu_ActionCommand_ZeigeWmzGraph(&fremd);
  EXPECT_NE(Menu_GetCurrentMenuId(), MENU_BarChart) << "any other value opens nothing";

  Proben(2, {1500000 + 3000, 3000, 2000, 1000, 500, 200, 100, 0});
  const MenuItem zeile = GraphZeile(2);
  zeile.action(&zeile);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_BarChart);
  EXPECT_EQ(Menu_WmzGraph_GetWmz(), 2);

  for (int32_t mbtu : {0, 1}) {
    Values_SetRawById(ValueId_EnergySelector, mbtu);
    gfxtest::NewScreen();
    Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
    const std::string titel = gfxtest::Region(0, 0, 128, 14);
    // The same title drawn by hand, centred.
    const ValueId name = Wmz_Get(2)->nameId;
    Values_AppendTextById(name, Values_GetById(name), 12);
    Values_AppendUtf8(mbtu != 0 ? " [MBTU]" : " [kWh]");
    uint16_t text[32];
    Gfx_CopyText16(text, Values_GetLine(), 32);
    const uint32_t w = Gfx_TextWidth16(text, &Font_Small, 128, 0, GFX_TEXT_SHORTEN);
    gfxtest::NewScreen();
    Gfx_DrawText16(text, &Font_Small, (128 - w) / 2, 0);
    EXPECT_EQ(titel, gfxtest::Region(0, 0, 128, 14)) << "unit " << mbtu;
  }
  gfxtest::NewScreen();
  Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
  // Bars of 10 px with 6 px gaps, their bottoms on the row above the axis.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(gfxtest::Lit(9 + 16 * i, 58), i != 6) << "bar " << i;
  }
}

TEST_F(MenuDiagramm, ChartKeysOnlyKeepItOpenUntilBack) {
  Menu_Enter(MENU_Hauptmenu);
  const MenuItem zeile = GraphZeile(1);
  zeile.action(&zeile);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_BarChart);
  for (uint16_t key : {MENU_KEY_PREV, MENU_KEY_NEXT, MENU_KEY_LEFT, MENU_KEY_RIGHT, MENU_KEY_OK, MENU_KEY_HANDBETRIEB}) {
    Menu_PostTick();
    EXPECT_EQ(Menu_Dispatch(key, 0, 0), 1);
    EXPECT_EQ(Menu_GetIdleTicks(), 0) << key;
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_BarChart) << key;
  }
  Menu_Dispatch(MENU_KEY_BACK, 0, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

// The busy screen alternates its pictures, stays while the store is locked
// and returns by itself five idle ticks after the lock ends; no key reaches
// the display meanwhile.
TEST_F(MenuDiagramm, BusyScreenAnimatesAndReturnsOnceTheStoreIsFree) {
  Menu_Enter(MENU_Hauptmenu);
  Persistents_LockStore(1);
  Menu_Jump(MENU_BulkValueTransactionInProgress);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_BulkValueTransactionInProgress);
  EXPECT_EQ(Menu_BulkValueTransaction_GetFrame(), 0u);

  Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
  const std::string a = gfxtest::Region(0, 0, 128, 64);
  Menu_Dispatch(MENU_EVENT_TICK, 20, 0);
  EXPECT_EQ(Menu_BulkValueTransaction_GetFrame(), 1u);
  EXPECT_TRUE(Menu_IsRedrawRequested());
  gfxtest::NewScreen();
  Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
  EXPECT_NE(gfxtest::Region(0, 0, 128, 64), a) << "the second picture";
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_BulkValueTransactionInProgress) << "locked: stays";

  for (uint16_t key : {MENU_KEY_HOME, MENU_KEY_BACK, MENU_KEY_HANDBETRIEB, MENU_KEY_URLAUB}) {
    EXPECT_EQ(Menu_Dispatch(key, 0, 0), 1);
  }
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_BulkValueTransactionInProgress);

  Persistents_LockStore(0);
  Menu_Dispatch(MENU_EVENT_TICK, 4, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_BulkValueTransactionInProgress) << "four idle ticks are not enough";
  Menu_Dispatch(MENU_EVENT_TICK, 5, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

}  // namespace
