// The production test's A1/A2 row: OK sets the signal test and the row shown
// at once is the one that offers the other test, with the test set as its value.
#include <gtest/gtest.h>

#include "MenuScreensFixture.h"
#include "Menu_Tables.h"
#include "Values_Access.h"
#include "menu/Menu_Engine.h"
#include "regelung/Regelung_Produktionstest.h"

namespace {

struct MenuProduktionstest : MenuScreensFixture {
  void TearDown() override {
    Menu_Enter(MENU_Hauptmenu);
    Produktionstest_Poll();  // the test mode ends once its menu is left
    MenuScreensFixture::TearDown();
  }
  static void Key(uint16_t code) { Menu_Dispatch(code, 0, 0); }
  static bool SelectSignalRow() {
    for (int i = 0; i < 60; ++i) {
      const MenuItem* it = Menu_GetSelectedItem();
      if (it != nullptr && it->value == ValueId_Produktionstest_Ausgang_TestModus) return true;
      Key(MENU_KEY_NEXT);
    }
    return false;
  }
  static uint32_t VisibleSignalRows() {
    uint32_t n = 0;
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      const MenuItemState* s = Menu_GetVisibleState(i);
      if (s != nullptr && s->item != nullptr && s->item->value == ValueId_Produktionstest_Ausgang_TestModus) ++n;
    }
    return n;
  }
};

TEST_F(MenuProduktionstest, OkOnTheSignalRowSetsTheTestAndOffersTheOther) {
  Values_SetById(ValueId_Produktionstest_Ausgang_TestModus, 0);
  Menu_Enter(MENU_Produktionstest);
  ASSERT_TRUE(SelectSignalRow());
  EXPECT_EQ(VisibleSignalRows(), 1u);
  const MenuItem* first = Menu_GetSelectedItem();
  for (int32_t want : {1, 0, 1}) {
    Key(MENU_KEY_OK);
    EXPECT_EQ(Values_GetById(ValueId_Produktionstest_Ausgang_TestModus), want);
    // No tick refreshes this screen: the rows follow the OK itself, the selection stays on the row.
    EXPECT_EQ(VisibleSignalRows(), 1u);
    const MenuItem* now = Menu_GetSelectedItem();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->value, ValueId_Produktionstest_Ausgang_TestModus);
    EXPECT_EQ(now != first, want == 1);
  }
  Key(MENU_EVENT_TICK);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Produktionstest);
}

}  // namespace
